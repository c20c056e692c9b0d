// Included ahead of every C++ source of the installer's code (see
// ov_system_printf in Product.cmake): it binds the printf family to the
// system's C library before any Windows header pulls in the C++ runtime's
// configuration, which would switch it to mingw's own C99 printf. The
// installer's formats need nothing beyond the system's, and mingw's adds
// some 20 KB of code and tables (floating-point conversion) to the program.
#pragma once
#define __USE_MINGW_ANSI_STDIO 0
#include <stdio.h>
