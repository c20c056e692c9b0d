// Creation of the folders on the way to a file.
#pragma once

const int kWorkPathSize = 4096;

// Creates every missing folder of filePath's folder part, outermost first.
// The last component is the file and is never created. kResultOk when every
// folder exists afterwards (or there is no folder part); kResultFailed when
// one could not be created, after reporting it through reportError.
int createOutDirTree(const char* filePath);

// One step of a walk along the folders of a file path: 0 goes on, anything
// else ends the walk with that result.
typedef int (*FolderVisit)(const char* folder, bool wholeFolderPart, void* context);

// The folders of a walk: existing (may be null) is called for each folder
// that exists when its turn comes, missing for each that does not; drive and
// network roots are passed over.
struct FolderWalk {
    FolderVisit existing;
    FolderVisit missing;
    void* context;
};

// Walks the folders of filePath's folder part, outermost first, as
// createOutDirTree does; returns the first non-zero result of a step, or 0.
int walkOutDirTree(const char* filePath, const FolderWalk& walk);

// 1 when path names an existing folder; paths with wildcards never do.
int isFolder(const char* path);
