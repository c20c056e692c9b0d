/*
 * Gives the shared state record its storage, zeroed before any code runs.
 */
#include "installerstate.h"

InstallerState installerState;
