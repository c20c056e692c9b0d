// Whether a running program holds a file. Such a file cannot be replaced or
// deleted until that program ends, and only the user can end it: the
// installer and the uninstaller ask for that before they change anything.
#pragma once

// True when path names an existing file that cannot be opened for writing
// because another program holds it (a sharing or lock violation). A missing
// file, a read-only one or one in a folder without rights is not in use:
// those fail for reasons that closing a program does not mend.
bool fileInUse(const char* path);
// The same for a wide path, which may hold any letter.
bool fileInUse(const wchar_t* path);
