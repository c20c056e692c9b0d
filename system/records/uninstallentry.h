// The entry in the system's list of installed programs: the installer writes
// it, the uninstaller reads from it which folder it belongs to, and the
// installer reads it again before an update. Its names are productnames.h's.
#pragma once

#include <windows.h>

// Result codes of the writes: every value written, or one missing.
const int kEntryWritten = 0;
const int kUninstallIncomplete = 5;

// The uninstaller's path in the entry, folder\ovremove.exe: cut after
// kUninstallerPathLimit bytes and always terminated, with ten bytes to
// spare. The longest folder the rules accept, 246 letters of up to three
// bytes (UTF-8), fits whole.
const int kUninstallerPathSize = 1034;
const int kUninstallerPathLimit = 1024;
void uninstallerPathIn(const char* folder, char* out);

// The entry under root: the values that start the uninstaller (its command,
// quoted, and its icon), the name, version and publisher shown, and
// createdFolders (createdfolders.h).
int writeUninstallEntry(HKEY root, const char* folder, const char* version, const char* createdFolders);
// The values beside those, for deployment tools and the list's details: the
// quiet command, the folder, the size (programBytes, shown in KiB), the day,
// and that nothing can be changed or repaired.
int describeUninstallEntry(HKEY root, const char* folder, long long programBytes);

// The uninstaller's reading, in HKEY_LOCAL_MACHINE, wide (out of kPathSize):
// whether there is an entry at all; the folder of the uninstaller that the
// entry starts (by its command, else by its icon); the folder it names as the
// install location, without trailing backslashes. "" when a value is missing
// or unreadable.
bool hasUninstallEntry();
void readEntryUninstallerFolder(wchar_t* out);
void readEntryLocation(wchar_t* out);
