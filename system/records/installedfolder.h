// Where the product is installed, by its records: the install-path record
// InstallDir (HKEY_CURRENT_USER) and the uninstall entry's InstallLocation
// (uninstallentry.h). An update or a reinstall goes there instead of
// leaving a second copy behind; the uninstaller tells by them which records
// are its own.
#pragma once

// Writes the install-path record: kRegWritten, or a code of regtext.h.
int writeInstallDirRecord(const char* folder);

// The folder that the records name: the uninstall entry's InstallLocation,
// else the InstallDir record. False (out empty) when neither names one.
bool recordedInstallFolder(char* out, int size);

// The first of those two folders that still holds the product's viewer;
// false (out empty) when none does.
bool existingInstallFolder(char* out, int size);

// The folder that the uninstall entry names (its InstallLocation) alone: a
// record that only administrators write. False (out empty) when it names none.
bool entryInstallFolder(char* out, int size);

// The uninstaller's reading of the install-path record: whether it is
// there, and the folder it names, wide (out of kPathSize), without trailing
// backslashes; "" when unreadable.
bool hasInstallDirRecord();
void readInstallDirFolder(wchar_t* out);
