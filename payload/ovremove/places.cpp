/*
 * Appends the product's folder name to a system programs folder; a failed lookup leaves out empty.
 */
#include "places.h"

#include "productnames.h"

bool startMenuFolder(int csidl, wchar_t* out, int size) {
    wchar_t programs[MAX_PATH];
    if (!specialFolderPath(csidl, programs, MAX_PATH)) {
        out[0] = L'\0';
        return false;
    }
    return joinPath(out, size, programs, OV_WIDE(OV_START_MENU_FOLDER));
}
