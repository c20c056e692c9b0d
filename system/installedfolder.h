// Where the product is installed already, by its records: an update or a
// reinstall goes there instead of leaving a second copy behind.
#pragma once

// The folder that the records name: the uninstall entry's InstallLocation,
// else the InstallDir record. False (out empty) when neither names one.
bool recordedInstallFolder(char* out, int size);

// The first of those two folders that still holds the product's viewer;
// false (out empty) when none does.
bool existingInstallFolder(char* out, int size);

// The folder that the uninstall entry names (its InstallLocation) alone: a
// record that only administrators write. False (out empty) when it names none.
bool entryInstallFolder(char* out, int size);
