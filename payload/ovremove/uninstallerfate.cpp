#include "uninstallerfate.h"

#include <windows.h>
#include <stdio.h>
#include <string.h>

#include "createdfolders.h"
#include "folderid.h"
#include "oscalls.h"
#include "ownership.h"
#include "pathexists.h"
#include "productnames.h"
#include "records.h"
#include "removalsteps.h"
#include "widetext.h"

static const DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

static HANDLE heldFile = INVALID_HANDLE_VALUE;
static HANDLE heldFolder = INVALID_HANDLE_VALUE;

static bool gone(DWORD err) {
    return err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND;
}

// "path: reason" as a line of why.
// The path keeps every letter; the reasons are our own ASCII sentences.
static void sayWhy(wchar_t* why, int size, const wchar_t* path, const char* reason) {
    if (why[0] == L'\0') {
        appendWide(why, size, L"Will stay when the uninstaller has ended:");
    }
    wchar_t line[kPathSize + 160];
    int n = formatWide(line, sizeof line / sizeof line[0], L"\n%ls: ", path);
    for (int i = 0; n > 0 && reason[i] != '\0' && n + 1 < (int)(sizeof line / sizeof line[0]); i++) {
        line[n++] = (wchar_t)(unsigned char)reason[i];
    }
    line[n > 0 ? n : 0] = L'\0';
    appendWide(why, size, line);
}

static const char* openFailure(DWORD err) {
    return err == ERROR_SHARING_VIOLATION ? "another program holds it open and does not let it be deleted"
                                          : "it may not be deleted";
}

// Opens path for deletion, sharing everything (a folder with its own
// handle, never through a link); true when it will be deletable, else
// *err says why not.
static bool holdForDeletion(const wchar_t* path, bool folder, HANDLE* held, DWORD* err) {
    DWORD flags = folder ? FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT : FILE_ATTRIBUTE_NORMAL;
    *held = os.createFileW(path, DELETE, kShareAll, nullptr, OPEN_EXISTING, flags, nullptr);
    *err = *held == INVALID_HANDLE_VALUE ? GetLastError() : 0;
    return *held != INVALID_HANDLE_VALUE;
}

// Whether the record's list (innermost first) names folder.
static bool listNames(const wchar_t* list, const wchar_t* folder) {
    wchar_t item[kPathSize];
    for (const wchar_t* cursor = list; nextCreatedFolder(&cursor, item);) {
        if (sameName(item, folder)) {
            return true;
        }
    }
    return false;
}

void foreseeTheUninstaller(const wchar_t* folder, const wchar_t* ownPath, RemovalOutcome* out, wchar_t* why, int size) {
    letTheUninstallerGo();
    why[0] = L'\0';
    wchar_t uninstaller[kPathSize];
    if (folder[0] == L'\0' || !joinPath(uninstaller, kPathSize, folder, OV_WIDE(OV_UNINSTALLER_FILE_NAME))) {
        return;
    }
    bool fileStays = false;
    DWORD err = 0;
    if (!sameName(uninstaller, ownPath) && pathMayExist(uninstaller)) {
        switch (ownedForRemoving(uninstaller, kUninstallerProgram, ownPath)) {
        case kOurs:
            if (!holdForDeletion(uninstaller, false, &heldFile, &err) && !gone(err)) {
                fileStays = true;
                addItem(&out->failed, uninstaller);
                sayWhy(why, size, uninstaller, openFailure(err));
            }
            break;
        case kCannotTell:
            fileStays = true;
            addItem(&out->unexamined, uninstaller);
            sayWhy(why, size, uninstaller, "it could not be read to tell whether it is ours");
            break;
        default:
            fileStays = true; // not ours: it stays, and so does its folder, as they should
            break;
        }
    }
    bool unreadable = false;
    const wchar_t* planned = plannedFolders(&unreadable);
    if (unreadable) {
        addItem(&out->unexamined, folder);
        sayWhy(why, size, folder, "the record of the folders that the installation made could not be read");
        return;
    }
    // A folder that stays for the user's files, or for a file that stays
    // already named, is no further failure.
    if (fileStays || !listNames(planned, folder) || !pathMayExist(folder)) {
        return;
    }
    switch (folderIsEmpty(folder, OV_WIDE(OV_UNINSTALLER_FILE_NAME))) {
    case kYes:
        if (!holdForDeletion(folder, true, &heldFolder, &err) && !gone(err)) {
            addItem(&out->failed, folder);
            sayWhy(why, size, folder, openFailure(err));
        }
        break;
    case kCannotTellAnswer:
        addItem(&out->unexamined, folder);
        sayWhy(why, size, folder, "it could not be looked into");
        break;
    default:
        break;
    }
}

static void letGo(HANDLE* held) {
    if (*held != INVALID_HANDLE_VALUE) {
        CloseHandle(*held);
        *held = INVALID_HANDLE_VALUE;
    }
}

void letTheUninstallerGo() {
    letGo(&heldFile);
    letGo(&heldFolder);
}
