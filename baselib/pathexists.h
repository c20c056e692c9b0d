// Whether a path names something, for 8-bit and wide paths alike. No
// Windows header here: the folder rules that declare the test are also built
// natively.
#pragma once

#include <wchar.h>

// 1 when path names an existing file-system object that counts, else 0: with
// acceptFolders set any existing file or folder counts; with it clear, only
// one that is not a folder.
int pathExists(const char* path, bool acceptFolders);
int pathExists(const wchar_t* path, bool acceptFolders);

// False only when the system says that path is not there; true also when it
// could not tell.
bool pathMayExist(const wchar_t* path);
