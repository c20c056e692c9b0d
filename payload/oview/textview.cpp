#include "textview.h"

#include <limits.h>
#include <string.h>

#include "document.h"
#include "viewercommands.h"
#include "viewtext.h"
#include "windowdpi.h"

const char kTextViewClass[] = OV_VIEW_CLASS;

// The line index grows on a timer, a slice at a time, so that the window
// answers while a large file is read.
static const UINT_PTR kIndexTimer = 1;
static const UINT kIndexTimerMs = 10;
// indexSlice passes a quarter of this, 512 KB, per step, so that it can look at the clock between
// steps.
static const int64_t kIndexSliceBytes = 2 * 1024 * 1024;
static const DWORD kIndexSliceMs = 30;

// The program has one view.
struct TextView {
    // Owned here: closed when another file replaces it and when the window is destroyed. WM_CREATE
    // already asks for its line count, so it must be usable while still all zero.
    Document doc;
    HFONT font;
    // This and lineHeight are divisors; createFont keeps both above zero.
    int charWidth;
    int lineHeight;
    int64_t topLine;
    int64_t leftColumn;
    int64_t widestLine;   // in characters, of the lines seen so far
    bool followEnd;       // End was pressed while the index still grows
    // Wheel movement not yet scrolled, less than one notch in size.
    int wheelDelta;
};

static TextView view;

// With partial, a cut-off bottom row counts too: 100 pixels at 16 per line give 6 rows, or 7.
static int clientRows(HWND hwnd, bool partial) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    int h = rc.bottom - rc.top;
    int rows = h / view.lineHeight;
    if (partial && h % view.lineHeight) {
        rows++;
    }
    return rows;
}

static int clientColumns(HWND hwnd) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    return (rc.right - rc.left) / view.charWidth;
}

// At least 1, so that the page keys still move in a very low window and maxTopLine never goes past
// the last line.
static int64_t pageRows(HWND hwnd) {
    int rows = clientRows(hwnd, false);
    return rows > 1 ? rows : 1;
}

// Counts whole rows only, so the last line can be scrolled fully into view: 100 lines and 30 rows
// give 70.
static int64_t maxTopLine(HWND hwnd) {
    int64_t top = documentLineCount(&view.doc) - pageRows(hwnd);
    return top > 0 ? top : 0;
}

static int64_t maxLeftColumn(HWND hwnd) {
    int64_t left = view.widestLine - clientColumns(hwnd);
    return left > 0 ? left : 0;
}

// Scroll bar positions are ints: very long files scroll in units of lines.
static int64_t scrollUnit() {
    // Below 0x40000000 lines the unit is 1. With 3,000,000,000 lines it is 3, and the last
    // position, 999,999,999, fits an int.
    return documentLineCount(&view.doc) / 0x40000000 + 1;
}

static void updateScrollBars(HWND hwnd) {
    int64_t unit = scrollUnit();
    SCROLLINFO si = {};
    si.cbSize = sizeof si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
    int64_t lines = documentLineCount(&view.doc);
    // nMax is inclusive, and Windows stops the thumb at nMax - nPage + 1. With 100 lines and 30
    // rows that is 99 - 30 + 1 = 70, the same as maxTopLine.
    si.nMax = lines > 0 ? (int)((lines - 1) / unit) : 0;
    si.nPage = (UINT)(pageRows(hwnd) / unit > 0 ? pageRows(hwnd) / unit : 1);
    si.nPos = (int)(view.topLine / unit);
    SetScrollInfo(hwnd, SB_VERT, &si, TRUE);

    int64_t widest = view.widestLine < INT_MAX ? view.widestLine : INT_MAX;
    si.nMax = widest > 0 ? (int)(widest - 1) : 0;
    si.nPage = (UINT)(clientColumns(hwnd) > 0 ? clientColumns(hwnd) : 1);
    si.nPos = (int)view.leftColumn;
    SetScrollInfo(hwnd, SB_HORZ, &si, TRUE);
}

// The lines a scroll asks for are indexed first, a slice at the most: a key
// pressed before the timer has indexed them would otherwise stop at the
// lines known so far.
static void indexUpTo(int64_t lines) {
    DWORD started = GetTickCount();
    while (!documentComplete(&view.doc) && documentLineCount(&view.doc) < lines &&
           GetTickCount() - started < kIndexSliceMs) {
        documentIndexSome(&view.doc, kIndexSliceBytes / 4);
    }
    if (view.doc.index.longest > view.widestLine) {
        view.widestLine = view.doc.index.longest;
    }
}

static void scrollTo(HWND hwnd, int64_t top, int64_t left) {
    if (top + pageRows(hwnd) > documentLineCount(&view.doc)) {
        indexUpTo(top + pageRows(hwnd));
    }
    int64_t maxTop = maxTopLine(hwnd);
    top = top < 0 ? 0 : (top > maxTop ? maxTop : top);
    int64_t maxLeft = maxLeftColumn(hwnd);
    left = left < 0 ? 0 : (left > maxLeft ? maxLeft : left);
    if (top != view.topLine || left != view.leftColumn) {
        view.topLine = top;
        view.leftColumn = left;
        InvalidateRect(hwnd, nullptr, FALSE);
    }
    updateScrollBars(hwnd);
}

// Every scroll but End stops following the end of a file still indexed.
static void scrollBy(HWND hwnd, int64_t lines, int64_t columns) {
    view.followEnd = false;
    scrollTo(hwnd, view.topLine + lines, view.leftColumn + columns);
}

// While the index is incomplete this reaches only the end known so far; followEnd makes indexSlice
// scroll on as lines are added.
static void scrollToEnd(HWND hwnd) {
    view.followEnd = !documentComplete(&view.doc);
    scrollTo(hwnd, maxTopLine(hwnd), view.leftColumn);
}

// A line seen for the first time may be the widest yet.
static void noteWidth(HWND hwnd, int64_t chars) {
    if (chars > view.widestLine) {
        view.widestLine = chars;
        updateScrollBars(hwnd);
    }
}

// Formats the line at the cursor as shown in the view: from the first visible
// column on. Returns its length and sets *text, or -1 past the end.
static int nextShownRow(HWND hwnd, LineCursor* cursor, char* line, int capacity, const char** text) {
    int n = documentNextLine(&view.doc, cursor, line, capacity);
    if (n < 0) {
        return -1;
    }
    noteWidth(hwnd, n);
    *text = line;
    // A line that ends left of the view is an empty row, 0, and must stay distinct from -1, which
    // stops the callers' loops.
    if (view.leftColumn >= n) {
        return 0;
    }
    *text = line + view.leftColumn;
    return n - (int)view.leftColumn;
}

// Shared by paint and shownText. The text pointer of a row points into it and holds only until the
// next row is formatted.
static char shownLine[kShownLineSize];

static void paint(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    HGDIOBJ oldFont = SelectObject(dc, view.font);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    RECT client;
    GetClientRect(hwnd, &client);
    int rows = clientRows(hwnd, true);
    // The extra column covers a character cut off at the right edge.
    int fit = clientColumns(hwnd) + 1;   // only what fits is drawn
    LineCursor cursor = documentSeek(&view.doc, view.topLine);
    int row = 0;
    for (; row < rows; row++) {
        const char* text;
        int n = nextShownRow(hwnd, &cursor, shownLine, sizeof shownLine, &text);
        if (n < 0) {
            break;
        }
        RECT rc = {client.left, row * view.lineHeight, client.right, (row + 1) * view.lineHeight};
        // ETO_OPAQUE fills the whole row, so a short or empty line also wipes what stood there
        // before.
        ExtTextOutA(dc, 0, rc.top, ETO_OPAQUE | ETO_CLIPPED, &rc, text, (UINT)(n < fit ? n : fit), nullptr);
    }
    // The area below the last line, present when the document ends before the window does.
    RECT rest = {client.left, row * view.lineHeight, client.right, client.bottom};
    if (rest.top < rest.bottom) {
        ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &rest, "", 0, nullptr);
    }
    SelectObject(dc, oldFont);
    EndPaint(hwnd, &ps);
}

// Appends n characters to out, as far as capacity - 1 allows.
static void appendBounded(char* out, int capacity, int* written, const char* text, int n) {
    int room = capacity - 1 - *written;
    int take = n < room ? n : room;
    if (take > 0) {
        memcpy(out + *written, text, (size_t)take);
        *written += take;
    }
}

// The shown lines as text, for WM_GETTEXT; with out null only the length.
static int shownText(HWND hwnd, char* out, int capacity) {
    int total = 0;
    int written = 0;
    int rows = clientRows(hwnd, true);
    LineCursor cursor = documentSeek(&view.doc, view.topLine);
    for (int row = 0; row < rows; row++) {
        const char* text;
        int n = nextShownRow(hwnd, &cursor, shownLine, sizeof shownLine, &text);
        if (n < 0) {
            break;
        }
        // total ignores the buffer size: rows of 5 and 3 characters count 5 + 2 + 3 = 10, even if
        // fewer fit.
        total += n + (row > 0 ? 2 : 0);
        if (out && capacity > 0) {
            if (row > 0) {
                appendBounded(out, capacity, &written, "\r\n", 2);
            }
            appendBounded(out, capacity, &written, text, n);
        }
    }
    if (out && capacity > 0) {
        out[written] = '\0';
    }
    return out ? written : total;
}

static void indexSlice(HWND hwnd) {
    DWORD started = GetTickCount();
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32
    // ms.
    while (!documentComplete(&view.doc) && GetTickCount() - started < kIndexSliceMs) {
        documentIndexSome(&view.doc, kIndexSliceBytes / 4);
    }
    if (view.doc.index.longest > view.widestLine) {
        view.widestLine = view.doc.index.longest;
    }
    if (documentComplete(&view.doc)) {
        KillTimer(hwnd, kIndexTimer);
    }
    if (view.followEnd) {
        // The slice that completes the index clears the flag but still scrolls once more, to the
        // final end.
        view.followEnd = !documentComplete(&view.doc);
        scrollTo(hwnd, maxTopLine(hwnd), view.leftColumn);
    } else {
        updateScrollBars(hwnd);
    }
}

DWORD textViewOpen(HWND hwnd, const WCHAR* path) {
    // Opened into a local first, so that a failure returns with the shown document untouched.
    Document fresh;
    DWORD err = documentOpen(&fresh, path);
    if (err) {
        return err;
    }
    documentClose(&view.doc);
    // The copy hands what fresh holds over to view, so fresh must not be closed here.
    view.doc = fresh;
    view.topLine = 0;
    view.leftColumn = 0;
    // A hex dump starts at 0 and gets its width from noteWidth once rows are formatted.
    view.widestLine = view.doc.hex ? 0 : view.doc.index.longest;
    view.followEnd = false;
    view.wheelDelta = 0;
    // A timer may still run for the previous file; the new one gets a timer only if its index is
    // incomplete.
    KillTimer(hwnd, kIndexTimer);
    if (!documentComplete(&view.doc)) {
        SetTimer(hwnd, kIndexTimer, kIndexTimerMs, nullptr);
    }
    InvalidateRect(hwnd, nullptr, FALSE);
    updateScrollBars(hwnd);
    return 0;
}

// The view's font: 10 points at dpi, the view's, so that its text keeps its
// size on every display. A font made before (for another DPI) is replaced.
static bool createFont(HWND hwnd, int dpi) {
    HDC dc = GetDC(hwnd);
    int height = -MulDiv(10, dpi, 72);
    HFONT font = CreateFontA(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN, "Courier New");
    TEXTMETRICA tm;
    bool fixed = false;
    if (font) {
        HGDIOBJ old = SelectObject(dc, font);
        // The flag, despite its name, marks a font of variable pitch.
        fixed = GetTextMetricsA(dc, &tm) && !(tm.tmPitchAndFamily & TMPF_FIXED_PITCH);
        SelectObject(dc, old);
    }
    if (!fixed) {
        if (font) {
            DeleteObject(font);
        }
        font = (HFONT)GetStockObject(SYSTEM_FIXED_FONT);
        HGDIOBJ old = SelectObject(dc, font);
        GetTextMetricsA(dc, &tm);
        SelectObject(dc, old);
    }
    ReleaseDC(hwnd, dc);
    if (view.font && view.font != font) {
        DeleteObject(view.font);   // a stock font ignores this
    }
    view.font = font;
    view.charWidth = tm.tmAveCharWidth > 0 ? tm.tmAveCharWidth : 8;
    view.lineHeight = tm.tmHeight + tm.tmExternalLeading > 0 ? tm.tmHeight + tm.tmExternalLeading : 16;
    return font != nullptr;
}

void textViewDpiChanged(HWND hwnd, int dpi) {
    if (createFont(hwnd, dpi)) {
        scrollTo(hwnd, view.topLine, view.leftColumn);
        InvalidateRect(hwnd, nullptr, FALSE);
    }
}

static void onScroll(HWND hwnd, int bar, int code) {
    SCROLLINFO si = {};
    si.cbSize = sizeof si;
    // The track position is read from the scroll bar because the message itself carries only 16
    // bits of it.
    si.fMask = SIF_TRACKPOS;
    GetScrollInfo(hwnd, bar, &si);
    bool vertical = bar == SB_VERT;
    int64_t page = vertical ? pageRows(hwnd) : (clientColumns(hwnd) > 1 ? clientColumns(hwnd) : 1);
    int64_t step = 0;
    switch (code) {
    case SB_LINEUP: step = -1; break;
    case SB_LINEDOWN: step = 1; break;
    case SB_PAGEUP: step = -page; break;
    case SB_PAGEDOWN: step = page; break;
    // SB_TOP and SB_BOTTOM have the same values as SB_LEFT and SB_RIGHT, so these cases serve both
    // bars.
    case SB_TOP:
        view.followEnd = false;
        scrollTo(hwnd, vertical ? 0 : view.topLine, vertical ? view.leftColumn : 0);
        return;
    case SB_BOTTOM:
        if (vertical) {
            scrollToEnd(hwnd);
        } else {
            scrollTo(hwnd, view.topLine, maxLeftColumn(hwnd));
        }
        return;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        view.followEnd = false;
        if (vertical) {
            scrollTo(hwnd, (int64_t)si.nTrackPos * scrollUnit(), view.leftColumn);
        } else {
            scrollTo(hwnd, view.topLine, si.nTrackPos);
        }
        return;
    default:
        return;
    }
    if (vertical) {
        scrollBy(hwnd, step, 0);
    } else {
        scrollBy(hwnd, 0, step);
    }
}

static void onKey(HWND hwnd, WPARAM key) {
    switch (key) {
    case VK_UP: scrollBy(hwnd, -1, 0); break;
    case VK_DOWN: scrollBy(hwnd, 1, 0); break;
    case VK_PRIOR: scrollBy(hwnd, -pageRows(hwnd), 0); break;
    case VK_NEXT: scrollBy(hwnd, pageRows(hwnd), 0); break;
    case VK_LEFT: scrollBy(hwnd, 0, -1); break;
    case VK_RIGHT: scrollBy(hwnd, 0, 1); break;
    case VK_HOME:
        view.followEnd = false;
        scrollTo(hwnd, 0, 0);
        break;
    case VK_END: scrollToEnd(hwnd); break;
    default: break;
    }
}

static void onWheel(HWND hwnd, int delta, bool horizontal) {
    UINT lines = 3;
    SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
    if (lines == WHEEL_PAGESCROLL) {
        lines = (UINT)pageRows(hwnd);
    }
    // Fine wheels send parts of a notch: three deltas of 40 add up to 120 and scroll once.
    // Division truncates toward zero, so the remainder keeps its sign.
    view.wheelDelta += delta;
    int notches = view.wheelDelta / WHEEL_DELTA;
    view.wheelDelta -= notches * WHEEL_DELTA;
    if (horizontal) {
        scrollBy(hwnd, 0, (int64_t)notches * (int64_t)lines);
    } else {
        // A positive delta means the wheel turned away from the user, which scrolls up, hence the
        // minus.
        scrollBy(hwnd, -(int64_t)notches * (int64_t)lines, 0);
    }
}

static LRESULT CALLBACK viewProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_CREATE:
        if (!createFont(hwnd, windowDpi(hwnd))) {
            return -1;
        }
        updateScrollBars(hwnd);
        return 0;
    case WM_DESTROY:
        KillTimer(hwnd, kIndexTimer);
        documentClose(&view.doc);
        return 0;
    case WM_PAINT:
        paint(hwnd);
        return 0;
    case WM_ERASEBKGND:
        return 1;   // paint covers every pixel
    case WM_SIZE:
        scrollTo(hwnd, view.topLine, view.leftColumn);
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_TIMER:
        if (wp == kIndexTimer) {
            indexSlice(hwnd);
        }
        return 0;
    case WM_VSCROLL:
        onScroll(hwnd, SB_VERT, LOWORD(wp));
        return 0;
    case WM_HSCROLL:
        onScroll(hwnd, SB_HORZ, LOWORD(wp));
        return 0;
    case WM_KEYDOWN:
        onKey(hwnd, wp);
        return 0;
    case WM_MOUSEWHEEL:
        onWheel(hwnd, GET_WHEEL_DELTA_WPARAM(wp), false);
        return 0;
    case WM_MOUSEHWHEEL:
        onWheel(hwnd, GET_WHEEL_DELTA_WPARAM(wp), true);
        return 0;
    case WM_LBUTTONDOWN:
        SetFocus(hwnd);
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS;
    case WM_GETTEXT:
        return shownText(hwnd, (char*)lp, (int)(wp < INT_MAX ? wp : INT_MAX));
    case WM_GETTEXTLENGTH:
        return shownText(hwnd, nullptr, 0);
    case WM_SETTEXT:
        return FALSE;   // the view shows files, not a caption
    default:
        return DefWindowProcA(hwnd, msg, wp, lp);
    }
}

bool registerTextView(HINSTANCE instance) {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = viewProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    // No brush is needed, as paint fills the background itself.
    wc.hbrBackground = nullptr;
    wc.lpszClassName = kTextViewClass;
    return RegisterClassA(&wc) != 0;
}
