// The folders an installation created, as its uninstall entry records them
// for the uninstaller: the target and the folders above it that did not exist
// before, innermost first, separated by '|'. The uninstaller removes only
// folders named here. The record is text in the system's code page and is
// read letter by letter: in code pages 932, 936, 949 and 950 a two-byte
// letter may end in the byte of a backslash or of the separator.
#pragma once

#include "pathutil.h"
#include "productnames.h"

const char kCreatedFoldersSeparator = OV_CREATED_FOLDERS_SEPARATOR;
// The record as text: a few levels of the longest target with room to spare;
// levels that do not fit are left out of the record (and so stay on disk).
const int kCreatedFoldersSize = OV_CREATED_FOLDERS_SIZE;

// Composes the record into out (size bytes, always terminated): target and
// each folder above it down to firstNew, when firstNew is target or one of its
// parents; then the folders of earlier (the record of an earlier installation
// into the same place) that are target or one of its parents, since the
// earlier installation made them. Outermost folders are the ones left out
// when out is too small; a target too long for any record gives "".
void composeCreatedFolders(const char* firstNew, const char* target, const char* earlier, char* out, int size,
                           const LeadBytes& lead = ansiLeadBytes());
