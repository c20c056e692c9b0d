// The names of the records an installation leaves, which the installer
// writes and the uninstaller must find again: the install-path record and
// the entry in the list of installed programs, with their values. Plain
// macros like productnames.h's; a name needed as a wide text is
// OV_WIDE(name).
#pragma once

#include "productnames.h"

// The install-path record, under HKEY_CURRENT_USER: the maker's key, the
// product's key in it ("Software\Tamberlin\OrvelViewDemo") and its value.
#define OV_INSTALL_DIR_PARENT_KEY "Software\\Tamberlin"
#define OV_INSTALL_DIR_KEY OV_INSTALL_DIR_PARENT_KEY "\\" OV_PLAIN_NAME
#define OV_INSTALL_DIR_VALUE "InstallDir"

// The entry in the list of installed programs, under HKEY_LOCAL_MACHINE
// ("...\Uninstall\Orvel View Demo"), and its two values that name the
// uninstaller.
#define OV_UNINSTALL_KEY "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" OV_PRODUCT_NAME
#define OV_UNINSTALL_COMMAND_VALUE "UninstallString"
#define OV_UNINSTALL_ICON_VALUE "DisplayIcon"
// What the list shows: the name, the version, the maker and its address.
#define OV_UNINSTALL_NAME_VALUE "DisplayName"
#define OV_UNINSTALL_VERSION_VALUE "DisplayVersion"
#define OV_UNINSTALL_PUBLISHER_VALUE "Publisher"
#define OV_UNINSTALL_ADDRESS_VALUE "URLInfoAbout"
// The entry's values for deployment tools and the list's details: the
// command that removes without a question, the folder, the size (KiB), the
// day of the installation ("YYYYMMDD"), and that nothing can be changed or
// repaired.
#define OV_UNINSTALL_QUIET_COMMAND_VALUE "QuietUninstallString"
#define OV_UNINSTALL_LOCATION_VALUE "InstallLocation"
#define OV_UNINSTALL_SIZE_VALUE "EstimatedSize"
#define OV_UNINSTALL_DATE_VALUE "InstallDate"
#define OV_UNINSTALL_NO_MODIFY_VALUE "NoModify"
#define OV_UNINSTALL_NO_REPAIR_VALUE "NoRepair"

// The entry's value that names the folders the installation created, the
// only ones the uninstaller may remove (its form: createdfolders.h).
#define OV_CREATED_FOLDERS_VALUE "CreatedFolders"
