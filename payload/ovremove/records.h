// What the installation's registry records say, and whose they are: the
// InstallDir record, the uninstall entry, and its record of the folders the
// installation created. Reading only; what a removal deletes is
// recorddeletion.h's.
#pragma once

#include <wchar.h>

#include "createdfolders.h"
#include "pathsize.h"

// kUnknownRecord: the record names a folder that holds the product, and
// whether that folder is ours could not be told.
enum RecordState { kNoRecord, kOurRecord, kOthersRecord, kUnknownRecord };

// The InstallDir record, against the installation in folder (ownPath: the
// running uninstaller); named (kPathSize) gets the folder it names, "" for
// none. Ours when it names folder or a folder that no longer holds the product.
RecordState installDirRecord(const wchar_t* folder, const wchar_t* ownPath, wchar_t* named);

// The uninstall entry names its folder twice: by the uninstaller that it
// starts, and as the install location. It is another installation's when
// either names a folder that holds one; named gets that folder.
RecordState uninstallRecord(const wchar_t* folder, const wchar_t* ownPath, wchar_t* named);

// The folders the installation created, as its uninstall entry names them
// (createdfolders.h: walked with nextCreatedFolder), innermost first.
// Without the record (an installation made before it existed, or an entry
// that names another installation) only the installation's own folder
// counts as made by it.
struct CreatedFolders {
    wchar_t list[kCreatedFoldersSize];
    bool unknown; // the record is there but could not be read
};
void readCreatedRecord(const wchar_t* folder, const wchar_t* ownPath, CreatedFolders* out);
