// The two registry keys of an installation, in an object of their own: a
// test that links the uninstaller's sources gets the same names from them,
// and then this object is never taken from the library.
#include "installcheck.h"

const char kInstallDirKey[] = "Software\\Tamberlin\\OrvelViewDemo";
const char kUninstallKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Orvel View Demo";
