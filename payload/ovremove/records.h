// What the installation's registry records say, and whose they are: the
// InstallDir record, the uninstall entry, and its record of the folders the
// installation created. Reading only; what a removal deletes is
// recorddeletion.h's.
#pragma once

#include <wchar.h>

#include "pathsize.h"
#include "productnames.h"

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

// The folders the installation created, as its uninstall entry names them,
// innermost first. Without the record (an installation made before it
// existed, or an entry that names another installation) only the
// installation's own folder counts as made by it.
const int kCreatedFoldersSize = OV_CREATED_FOLDERS_SIZE;
struct CreatedFolders {
    wchar_t list[kCreatedFoldersSize];
    bool unknown; // the record is there but could not be read
};
void readCreatedRecord(const wchar_t* folder, const wchar_t* ownPath, CreatedFolders* out);

// The next folder of a created-folders list from *cursor (start at the list)
// into path (kPathSize); false at the end. Empty names and names too long for
// a path are passed over.
bool nextCreatedFolder(const wchar_t** cursor, wchar_t* path);
// Adds path at the end of list (kCreatedFoldersSize); false when it does not fit.
bool addCreatedFolder(wchar_t* list, const wchar_t* path);
