// Real .lnk files and special folders for the shortcut tests, and a watch on
// the link objects that the code under test creates.
#pragma once

#include <windows.h>
#include <shlobj.h>

#include <string>
#include <vector>

#include "winstate.h"

// Writes a .lnk file pointing to target, as an earlier installation would.
bool writeLink(const std::string& path, const char* target);

// Wraps every shell link object that the code under test creates through
// os.coCreateInstance, for as long as it lives: records the property calls
// made on it ("SetPath <text>", ...), can refuse IPersistFile, and counts the
// references still held to it.
struct LinkWatch {
    std::vector<std::string> calls;
    bool refusePersist = false;
    int created = 0;
    int liveRefs = 0;
    LinkWatch();
    ~LinkWatch();
    LinkWatch(const LinkWatch&) = delete;
    LinkWatch& operator=(const LinkWatch&) = delete;
    decltype(&CoCreateInstance) saved;
};

// For a test's life the current folder is the scratch drive's root: a link
// path built from an empty folder would land in the root of the current
// drive, so a fault shows up there. The root, because the shell's helper
// processes start in the current folder and keep it busy for a while.
struct CurrentDirOnScratch {
    char saved[MAX_PATH] = "";
    bool moved = false;
    CurrentDirOnScratch();
    ~CurrentDirOnScratch();
    CurrentDirOnScratch(const CurrentDirOnScratch&) = delete;
    CurrentDirOnScratch& operator=(const CurrentDirOnScratch&) = delete;
};
