// Creation of the folders on the way to a file.
#pragma once

const int kWorkPathSize = 4096;

// Creates every missing folder of filePath's folder part, outermost first.
// The last component is the file and is never created. kResultOk when every
// folder exists afterwards (or there is no folder part); kResultFailed when
// one could not be created, after reporting it through reportError.
int createOutDirTree(const char* filePath);

// The outermost folder that createOutDirTree(filePath) would create now, in
// out (at most outSize bytes, terminator included); empty when it would
// create none.
void firstFolderToCreate(const char* filePath, char* out, int outSize);

// 1 when path names an existing folder; paths with wildcards never do.
int isFolder(const char* path);
