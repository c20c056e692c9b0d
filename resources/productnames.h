// The names that the installer makes and the uninstaller must find again:
// program files, Start-menu and desktop links, the switches, the lock, the
// Program Files subfolder (the records' names are in
// system/records/recordnames.h). Each is spelled here only; a name the
// uninstaller needs as a wide text is OV_WIDE(name). Plain macros, so that
// resource scripts can include this too.
#pragma once

#include "product.h"

// The product's name without blanks, where it names a folder or a key.
#define OV_PLAIN_NAME "OrvelViewDemo"

// The uninstaller's switches: remove without a question or a box, and write
// a log of the removal to the file that follows the "=".
#define OV_REMOVE_QUIET_SWITCH "/S"
#define OV_REMOVE_LOG_SWITCH "/LOG="

// The hand-over from the uninstaller to its temporary copy: the folder to
// remove from, the handle of the process to wait for, the handle of the
// pipe for the removal's exit code, and the handle of the log. Only the
// uninstaller writes them.
#define OV_COPY_FOLDER_FLAG "/removefrom"
#define OV_COPY_WAIT_FLAG "/waitfor"
#define OV_COPY_RESULT_FLAG "/result"
#define OV_COPY_LOG_FLAG "/loghandle"

// The lock that the installer holds while it installs, and the uninstaller
// and its temporary copy while they remove: one installation or removal at a
// time on the machine (baselib/productlock.h). It lives in a private
// namespace of this prefix whose boundary is the Administrators group, so
// that no other user can make it first; where the system offers no private
// namespaces, in the global namespace, as "Global\Tamberlin.OrvelViewDemo.Lock".
// The marks say which of the two programs holds it.
#define OV_LOCK_NAMESPACE "Tamberlin.OrvelViewDemo"
#define OV_LOCK_NAME "Lock"
#define OV_LOCK_INSTALLING_MARK "Installing"
#define OV_LOCK_REMOVING_MARK "Removing"

// The programs' files in the install folder.
#define OV_VIEWER_FILE_NAME "oview.exe"
#define OV_UNINSTALLER_FILE_NAME "ovremove.exe"

// The Start-menu folder, and the links in it and on the desktop (without
// their ".lnk").
#define OV_START_MENU_FOLDER OV_PRODUCT_NAME
#define OV_VIEWER_LINK OV_PRODUCT_NAME
#define OV_UNINSTALL_LINK "Uninstall " OV_PRODUCT_NAME
#define OV_DESKTOP_LINK OV_PRODUCT_NAME

// The folder that the page proposes ("c:\app\ovdemo"), and that a bare
// drive or a drive root typed into the field is completed with.
#define OV_DEFAULT_FOLDER_NAME "ovdemo"

// The subfolder of Program Files that its install button proposes.
#define OV_PROGRAM_FILES_SUBFOLDER OV_PLAIN_NAME

// A name above as a wide text: L"Uninstall " "Orvel View Demo" is one wide
// literal.
#define OV_WIDE(text) OV_WIDE_LITERAL(text)
#define OV_WIDE_LITERAL(text) L##text
