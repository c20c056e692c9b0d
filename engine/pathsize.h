// The size of every path buffer of the installation and its folder checks.
// The longest path they form, the longest folder the page accepts (551
// characters) and "\ovremove.exe", has 564 characters: none is ever cut.
#pragma once

const int kPathSize = 1024;
