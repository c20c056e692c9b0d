#include "msgboxes.h"

#include "oscalls.h"

static MessageBoxRecorder* activeRecorder;

std::string utf8Text(const wchar_t* text) {
    if (!text) {
        return "";
    }
    int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string bytes(n > 0 ? n : 1, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, &bytes[0], n, nullptr, nullptr);
    bytes.resize(n > 0 ? n - 1 : 0);
    return bytes;
}

static int WINAPI recordBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    if (activeRecorder) {
        activeRecorder->boxes.push_back({owner, text ? text : "", caption ? caption : "", type, false});
    }
    return IDOK;
}

static int WINAPI recordWideBox(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
    if (activeRecorder) {
        activeRecorder->boxes.push_back({owner, utf8Text(text), utf8Text(caption), type, true});
    }
    return IDOK;
}

MessageBoxRecorder::MessageBoxRecorder() {
    activeRecorder = this;
    saved = os.messageBox;
    savedWide = os.messageBoxW;
    os.messageBox = recordBox;
    os.messageBoxW = recordWideBox;
}

MessageBoxRecorder::~MessageBoxRecorder() {
    activeRecorder = nullptr;
    os.messageBox = saved;
    os.messageBoxW = savedWide;
}
