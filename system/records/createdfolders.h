// The folders an installation created, as its uninstall entry records them
// for the uninstaller: the target and the folders above it that did not exist
// before, innermost first, separated by '|'. The uninstaller removes only
// folders named here. The record is text in the system's code page and is
// read letter by letter: in code pages 932, 936, 949 and 950 a two-byte
// letter may end in the byte of a backslash or of the separator.
#pragma once

#include <stddef.h>

#include "pathutil.h"

// '|', which no folder name can hold.
const char kCreatedFoldersSeparator = '|';
// The record as text, with its terminator: a few levels of the longest
// target with room to spare; levels that do not fit are left out of the
// record (and so stay on disk).
const int kCreatedFoldersSize = 4096;

// Composes the record into out (size bytes, always terminated): target and
// each folder above it down to firstNew, when firstNew is target or one of its
// parents; then the folders of earlier (the record of an earlier installation
// into the same place) that are target or one of its parents, since the
// earlier installation made them. Outermost folders are the ones left out
// when out is too small; a target too long for any record gives "".
void composeCreatedFolders(const char* firstNew, const char* target, const char* earlier, char* out, int size,
                           const LeadBytes& lead = ansiLeadBytes());

// The installer's reading of an earlier installation's record, as text in
// the code page (out of kCreatedFoldersSize bytes); "" when there is none
// or it cannot be read.
void readCreatedFoldersText(char* out, int size);

// The uninstaller's reading: the record made wide letter by letter, so that
// a two-byte letter whose second byte is that of a backslash or of the
// separator stays whole; it is split only once it is wide. out holds
// kCreatedFoldersSize wide characters. kRecordMissing: no record (an
// installation made before it existed); kRecordUnreadable: there, but not to
// be read (out "").
enum CreatedFoldersRead { kRecordRead, kRecordMissing, kRecordUnreadable };
CreatedFoldersRead readCreatedFoldersRecord(wchar_t* out);

// The next folder of a wide record from *cursor (start at the record) into
// path (kPathSize); false at the end. Empty names and names too long for a
// path are passed over.
bool nextCreatedFolder(const wchar_t** cursor, wchar_t* path);
// Adds path at the end of a wide record (kCreatedFoldersSize); false when it
// does not fit.
bool addCreatedFolder(wchar_t* list, const wchar_t* path);
