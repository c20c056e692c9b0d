// Drives a Windows GUI program from a test program running under the same
// Wine (or Windows): starts it, finds its windows, works its controls as a
// user would, reads back what it shows and takes screenshots. Every wait is
// bounded; a program that does not do what a test waits for is killed, so no
// test can hang on it.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <string>
#include <vector>

// Bounds of the waits, in milliseconds. They only keep a broken run from
// hanging; nothing is measured against them.
const DWORD kWaitWindow = 30000; // a page, box or dialog to appear or go
const DWORD kWaitExit = 30000;   // a program to end
const DWORD kWaitShown = 10000;  // a control to show an expected text

// One started program. Its destructor kills it when it is still running, so
// a test that stops early never leaves it behind.
struct DrivenProgram {
    PROCESS_INFORMATION info = {};
    std::string failure; // why the last wait failed

    DrivenProgram() = default;
    ~DrivenProgram();
    DrivenProgram(const DrivenProgram&) = delete;
    DrivenProgram& operator=(const DrivenProgram&) = delete;

    // Starts commandLine (program path first, quoted where it has blanks),
    // with environment when given (a block of wide NAME=VALUE texts, each
    // ended by a zero, and one more zero at the end). A program this object
    // started before is killed and let go first.
    bool start(const std::string& commandLine, const std::wstring& environment = L"");
    // The same with a wide command line, for paths any code page lacks.
    bool start(const std::wstring& commandLine);
    // Takes over the program that shows window, one that this object did not
    // start (a program that another one started), to wait for or kill it.
    bool adopt(HWND window);
    bool running() const;
    void kill();

    // Waits for the program to end and gives its exit code; kills it when
    // it is still running after timeoutMs.
    bool waitForExit(DWORD timeoutMs, DWORD* exitCode);

    // Waits for a visible top-level window of this program that match
    // accepts; kills the program and returns null after timeoutMs, or at
    // once when the program ends first. what names the window in failure.
    HWND waitForWindow(const std::function<bool(HWND)>& match, const std::string& what, DWORD timeoutMs);
    HWND waitForCaption(const std::string& caption, DWORD timeoutMs);
    // Every visible top-level window of this program that match accepts, now.
    std::vector<HWND> visibleWindows(const std::function<bool(HWND)>& match) const;
    HWND waitForMessageBox(DWORD timeoutMs);

    // Waits until window is gone (closed or destroyed); kills on timeout.
    bool waitForClose(HWND window, DWORD timeoutMs);
};

// Runs create (a CreateProcess call that sets the last error when it fails);
// when Wine failed to start the process before it ran (ERROR_INTERNAL_ERROR,
// under load), says so on the error output and runs it once more. Any other
// failure is returned as it is.
bool startsAfterWinesHiccup(const std::function<bool()>& create, const std::string& what);

// Polls done every stepMs until it holds or timeoutMs has passed.
bool waitUntil(const std::function<bool()>& done, DWORD timeoutMs, DWORD stepMs = 50);
// A visible top-level window of any program that match accepts (a program
// may hand its work to another one, whose windows are not its own); null
// after timeoutMs.
HWND waitForAnyWindow(const std::function<bool(HWND)>& match, DWORD timeoutMs);

std::string className(HWND window);
// WM_GETTEXT, so it works for edits of other processes; false when the
// window does not answer.
bool askText(HWND window, std::string* text);
std::string windowText(HWND window); // askText's text, or an empty one
HWND control(HWND page, int id);
std::vector<HWND> childWindows(HWND parent);
// The first window of the class below parent, at any depth, or null.
HWND childOfClass(HWND parent, const char* kind);

// Controls. Commands are posted, so that a box the program opens in answer
// cannot block the test.
bool setText(HWND edit, const std::string& text);
bool typeText(HWND edit, const std::string& text); // character by character, then waits until shown
// Wide characters, as a keyboard of any language gives them; then waits
// until the edit shows them.
bool typeWideText(HWND edit, const std::wstring& text);
std::wstring windowTextW(HWND window);
bool setChecked(HWND checkBox, bool checked);
bool isChecked(HWND checkBox);
void click(HWND button);             // the WM_COMMAND that a click sends its dialog
// The WM_COMMAND of button id, sent to dialog whether the button is there or
// not: a message box without a Cancel button takes IDCANCEL as Escape.
void pressButton(HWND dialog, int id);
void pressKey(HWND target, UINT vk); // key down and up, as the keyboard gives them
HWND focusedWindow(HWND page);       // the page's keyboard focus, or null
void pressEnter(HWND page);          // to the focused control of the page
void pressEscape(HWND page);
void closeWithCloseBox(HWND page);
// Moves the real mouse pointer over the centre of the control.
void hover(HWND control);

// Message boxes: a #32770 window with the static text control 0xFFFF.
bool isMessageBox(HWND window);
struct MessageBoxContents {
    std::string caption;
    std::string text;
    std::vector<int> buttons; // ids of the visible buttons
    bool icon;                // a visible icon is shown
    HWND owner;               // the window the box belongs to, if any
};
MessageBoxContents readMessageBox(HWND box);
bool hasOnlyOkButton(const MessageBoxContents& box);
void pressOk(HWND box);

// Tree views of another program, such as the shell's folder dialog: item
// texts are read through a buffer in that program's memory.
std::string treeItemText(HANDLE process, HWND tree, HTREEITEM item);
HTREEITEM treeRoot(HWND tree);
// Expands parent (which makes the shell fill it) and gives its first child
// whose text match accepts, or null.
HTREEITEM findTreeChild(HANDLE process, HWND tree, HTREEITEM parent,
                        const std::function<bool(const std::string&)>& match);
// Makes item the selected one, as a click on it does.
bool selectTreeItem(HWND tree, HTREEITEM item);

// Screenshots. A picture of the screen's rectangle place: 8-bit RGB rows,
// top row first.
struct Picture {
    RECT place = {};
    std::vector<unsigned char> rgb;
};
bool captureScreen(const RECT& place, Picture* picture);
// What a picture of windows (the first one lowest) lacks: a window not wholly
// in it, a frame and caption not drawn, or a visible control with a text
// that shows as one flat colour (not yet painted). Empty when nothing lacks.
std::string missingFromPicture(const Picture& picture, const std::vector<HWND>& windows);
// Saves as a PNG file the smallest rectangle that holds the windows with
// their frames, as the user sees them (the whole screen when none is given),
// once they have painted: two captures in a row are the same and nothing
// lacks. Gives why it could not, or an empty text when saved.
std::string saveScreenshot(const std::vector<HWND>& windows, const std::string& path);

// The Windows form of a host path under Wine, which maps / to Z:.
std::string wineHostPath(const std::string& unixPath);
