/*
 * Defines the one shared InstallTool, whose static storage starts zero-filled.
 */
#include "installtool.h"

InstallTool installTool;
