// Orvel View: a small read-only file viewer. It shows the file named on its
// command line, or one picked with File > Open, as text or as a hex dump.
#include <windows.h>
#include <commdlg.h>

#include <stdio.h>
#include <string.h>
#include <wchar.h>

#include "cmdline.h"
#include "dllguard.h"
#include "dpiscale.h"
#include "textview.h"
#include "versionstamp.h"
#include "viewertitle.h"
#include "viewercommands.h"
#include "windowdpi.h"

// The version stamp that the installer reads from this program, and that the
// About box shows. "used" keeps it in the image: nothing refers to it by name,
// the stamp is found by searching the image.
__attribute__((used)) static const char versionStamp[] =
    "$version:vernum=1.5.8,name=oview,title=" OV_VIEWER_TITLE
    ",info=-,os=windows-any,type=Pro Demo,fix=3,date=Feb 11 2014$";

// The main window is a Unicode window and every file name is wide text, from
// the command line to the title: any file name opens, whatever the code page.
static const WCHAR kMainClass[] = L"" OV_MAIN_CLASS;
static const char kAppName[] = OV_VIEWER_TITLE;
static const WCHAR kWideAppName[] = L"" OV_VIEWER_TITLE;

static HWND viewWindow;
static const int kWindowWidth = 800; // at 96 DPI
static const int kWindowHeight = 600;

// Appends src to out (capacity wide characters, terminated), cutting it
// when it does not fit.
static void appendCut(WCHAR* out, size_t capacity, const WCHAR* src) {
    size_t have = wcslen(out);
    while (*src && have + 1 < capacity) {
        out[have++] = *src++;
    }
    out[have] = L'\0';
}

static void setTitle(HWND main, const WCHAR* path) {
    WCHAR title[MAX_PATH + 32] = L""; // the file's name, a dash and the program's name
    if (path) {
        appendCut(title, MAX_PATH + 32, baseName(path));
        appendCut(title, MAX_PATH + 32, L" - ");
    }
    appendCut(title, MAX_PATH + 32, kWideAppName);
    SetWindowTextW(main, title);
}

// Names the file and says, in the system's words, why it cannot be shown.
static void showOpenError(HWND main, const WCHAR* path, DWORD err) {
    WCHAR reason[512];
    DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, err, 0, reason,
                             512, nullptr);
    while (n > 0 && (reason[n - 1] == L'\r' || reason[n - 1] == L'\n' || reason[n - 1] == L' ')) {
        n--;
    }
    reason[n] = L'\0';
    if (n == 0) {
        char number[32];
        snprintf(number, sizeof number, "Error %lu.", (unsigned long)err);
        for (n = 0; number[n]; n++) {
            reason[n] = (WCHAR)number[n];
        }
        reason[n] = L'\0';
    }
    const size_t size = MAX_PATH + 600; // the path, the reason (512) and the words around them
    WCHAR text[size] = L"";
    appendCut(text, size, L"Cannot open \"");
    appendCut(text, size, path);
    appendCut(text, size, L"\":\r\n");
    appendCut(text, size, reason);
    MessageBoxW(main, text, kWideAppName, MB_OK | MB_ICONERROR);
}

static bool openFile(HWND main, const WCHAR* path) {
    DWORD err = textViewOpen(viewWindow, path);
    if (err) {
        showOpenError(main, path, err);
        return false;
    }
    setTitle(main, path);
    return true;
}

static void chooseAndOpen(HWND main) {
    WCHAR path[MAX_PATH] = L"";
    OPENFILENAMEW ofn = {};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = main;
    ofn.lpstrFilter = L"All files (*.*)\0*.*\0Text files (*.txt)\0*.txt\0";
    ofn.lpstrFile = path;
    ofn.nMaxFile = MAX_PATH;
    ofn.lpstrTitle = L"Open";
    ofn.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    if (GetOpenFileNameW(&ofn)) {
        openFile(main, path);
    }
}

// The version comes from the stamp block in this program's own image, the
// same block the installer reads.
static void showAbout(HWND main) {
    HMODULE base = GetModuleHandleA(nullptr);
    const IMAGE_DOS_HEADER* dos = (const IMAGE_DOS_HEADER*)base;
    const IMAGE_NT_HEADERS* nt = (const IMAGE_NT_HEADERS*)((const unsigned char*)base + dos->e_lfanew);
    char version[kVersionTextSize];
    readVersionText((const unsigned char*)base, (int)nt->OptionalHeader.SizeOfImage, version);
    char text[kVersionTextSize + 64];
    snprintf(text, sizeof text, "%s\r\nVersion %s", kAppName, version);
    MessageBoxA(main, text, "About " OV_VIEWER_TITLE, MB_OK | MB_ICONINFORMATION);
}

static HMENU createMainMenu() {
    HMENU file = CreatePopupMenu();
    AppendMenuA(file, MF_STRING, kCmdOpen, "&Open...\tCtrl+O");
    AppendMenuA(file, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(file, MF_STRING, kCmdExit, "E&xit");
    HMENU help = CreatePopupMenu();
    AppendMenuA(help, MF_STRING, kCmdAbout, "&About " OV_VIEWER_TITLE);
    HMENU bar = CreateMenu();
    AppendMenuA(bar, MF_POPUP, (UINT_PTR)file, "&File");
    AppendMenuA(bar, MF_POPUP, (UINT_PTR)help, "&Help");
    return bar;
}

static LRESULT CALLBACK mainProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_CREATE:
        viewWindow = CreateWindowExA(WS_EX_CLIENTEDGE, kTextViewClass, "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL,
                                     0, 0, 0, 0, hwnd, nullptr, ((CREATESTRUCTW*)lp)->hInstance, nullptr);
        return viewWindow ? 0 : -1;
    case WM_SIZE:
        MoveWindow(viewWindow, 0, 0, LOWORD(lp), HIWORD(lp), TRUE);
        return 0;
    case WM_SETFOCUS:
        SetFocus(viewWindow);
        return 0;
    case WM_DPICHANGED: {
        // Moved to a monitor of another scaling: the size the system
        // suggests keeps the window's size in logical units.
        const RECT* suggested = (const RECT*)lp;
        SetWindowPos(hwnd, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        textViewDpiChanged(viewWindow, HIWORD(wp) ? HIWORD(wp) : kBaseDpi);
        return 0;
    }
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
        return SendMessageA(viewWindow, msg, wp, lp);
    case WM_COMMAND:
        switch (LOWORD(wp)) {
        case kCmdOpen: chooseAndOpen(hwnd); break;
        case kCmdExit: DestroyWindow(hwnd); break;
        case kCmdAbout: showAbout(hwnd); break;
        default: break;
        }
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(hwnd, msg, wp, lp);
    }
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
    // Users may put files beside the viewer, and every user starts it.
    if (!loadDllsFromSystemFolderOnly()) {
        MessageBoxA(nullptr, kDllGuardMissingText, kDllGuardCaption, MB_OK | MB_ICONERROR);
        return 1;
    }
    const WCHAR* commandLine = argumentsOf(GetCommandLineW());
    WCHAR path[MAX_PATH];
    int nameLength = fileNameFromCommandLine(commandLine, path, MAX_PATH);

    WNDCLASSW wc = {};
    wc.lpfnWndProc = mainProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hIcon = LoadIcon(nullptr, IDI_APPLICATION);
    wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
    wc.lpszClassName = kMainClass;
    if (!RegisterClassW(&wc) || !registerTextView(instance)) {
        return 1;
    }
    HWND main = CreateWindowExW(0, kMainClass, kWideAppName, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                                kWindowWidth, kWindowHeight, nullptr, createMainMenu(), instance, nullptr);
    if (!main) {
        return 1;
    }
    // Its size is given for 96 DPI; on another display it keeps its size in
    // logical units, as the view's text does.
    int dpi = windowDpi(main);
    if (dpi != kBaseDpi) {
        SetWindowPos(main, nullptr, 0, 0, scaledForDpi(kWindowWidth, dpi), scaledForDpi(kWindowHeight, dpi),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    setTitle(main, nullptr);

    // The file is opened before the window shows, so that the first thing
    // shown is the file; a failure is reported over the shown window.
    DWORD err = 0;
    if (nameLength > 0) {
        err = textViewOpen(viewWindow, path);
        if (!err) {
            setTitle(main, path);
        }
    }
    ShowWindow(main, show);
    UpdateWindow(main);
    if (nameLength < 0) {
        WCHAR shown[48] = L"";
        appendCut(shown, 41, commandLine);
        appendCut(shown, 48, L"...");
        showOpenError(main, shown, ERROR_FILENAME_EXCED_RANGE);
    } else if (err) {
        showOpenError(main, path, err);
    }

    ACCEL keys[] = {{FVIRTKEY | FCONTROL, 'O', kCmdOpen}};
    HACCEL accel = CreateAcceleratorTableW(keys, 1);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (!accel || !TranslateAcceleratorW(main, accel, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    if (accel) {
        DestroyAcceleratorTable(accel);
    }
    return (int)msg.wParam;
}
