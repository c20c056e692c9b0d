/*
 * Puts a recording function into the platform table, which answers OK at once and stores copies of
 * the texts, null as empty, until the destructor restores the earlier entry.
 */
#include "msgboxes.h"

#include "oscalls.h"

static MessageBoxRecorder* activeRecorder;

static int WINAPI recordBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    if (activeRecorder) {
        activeRecorder->boxes.push_back({owner, text ? text : "", caption ? caption : "", type});
    }
    return IDOK;
}

MessageBoxRecorder::MessageBoxRecorder() {
    activeRecorder = this;
    saved = os.messageBox;
    os.messageBox = recordBox;
}

MessageBoxRecorder::~MessageBoxRecorder() {
    activeRecorder = nullptr;
    os.messageBox = saved;
}
