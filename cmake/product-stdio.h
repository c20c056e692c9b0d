// Included ahead of every C++ source of the product (see Product.cmake): it
// binds the printf family to the system's C library before any Windows
// header pulls in the C++ runtime's configuration, which would switch it to
// mingw's own C99 printf. Our formats need nothing beyond the system's, and
// mingw's adds some 20 KB of code and tables (floating-point conversion) to
// every program.
#pragma once
#define __USE_MINGW_ANSI_STDIO 0
#include <stdio.h>
