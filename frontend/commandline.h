// The installer's switches, as the reader the uninstaller shares reads them
// (switchreader.h): "-asadmin" first, /S, /D=folder, /NODESKTOPICON,
// /LOG=file and /?.
#pragma once

#include "switchreader.h"

typedef SwitchesRead InstallerOptions;
