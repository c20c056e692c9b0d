// Folders as the file system resolves them: two names lead to the same folder
// when the final paths of open handles to them are the same, through links
// and junctions alike. The names themselves are never compared.
#pragma once

#include <wchar.h>

enum Answer { kNo, kYes, kCannotTellAnswer };

// The final path of the file or folder at path into out (size wide
// characters): kYes; kNo when nothing is there; kCannotTellAnswer when the
// system could not say.
Answer finalPathOf(const wchar_t* path, wchar_t* out, int size);

// Whether a and b lead to the same file or folder. kNo also when either is
// not there.
Answer sameFolder(const wchar_t* a, const wchar_t* b);

// Whether the folder whose final path is finalPath is a drive's (or a
// share's, or a volume's) root or one of the system's known folders, for the
// user or for all users: such a folder is never removed.
// The known folders are looked up once, until forgetKnownFolders.
Answer isSystemFolder(const wchar_t* finalPath);
void forgetKnownFolders();

// Whether folder (one that is there) holds nothing at all, or, given except,
// nothing but the entry of that name.
Answer folderIsEmpty(const wchar_t* folder, const wchar_t* except = nullptr);
