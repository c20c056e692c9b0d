// Included ahead of every C++ source of the installer's and the
// uninstaller's code (see ov_system_printf in Product.cmake): it binds the
// printf family to the system's C library before any Windows header pulls in
// the C++ runtime's configuration, which would switch it to mingw's own C99
// printf. Their formats need nothing beyond the system's, and mingw's adds
// some 20 KB of code and tables (floating-point conversion) to the program.
// snprintf still ends a cut text with its null (mingw wraps the system's);
// swprintf is the system's _vsnwprintf, which does not: a wide format's
// buffer must hold its longest text.
#pragma once
#define __USE_MINGW_ANSI_STDIO 0
#include <stdio.h>
