// The size of every path buffer of the installation and its folder checks.
// The longest path they form, the longest folder the rules accept (246
// letters, at most 738 bytes in UTF-8) and "\ovremove.exe", has 751 bytes:
// none is ever cut.
#pragma once

const int kPathSize = 1024;
