// Screenshots of windows as the user sees them, frame and caption included,
// taken only once the windows have finished painting: a picture taken right
// after a page appears can lack the controls it had not painted yet.
#include "driver.h"

#include "pngwrite.h"

namespace {

int widthOf(const RECT& r) {
    return r.right - r.left;
}

int heightOf(const RECT& r) {
    return r.bottom - r.top;
}

// Whether area (screen coordinates, inside the picture) is one flat colour.
bool flat(const Picture& picture, const RECT& area) {
    // Rows are packed without padding and belong to the whole picture, so offsets count from its
    // place, not from area. With place.left at 100, x = 110 is column 10, byte 30 of its row.
    size_t stride = (size_t)widthOf(picture.place) * 3;
    const unsigned char* first =
        &picture.rgb[(size_t)(area.top - picture.place.top) * stride + (size_t)(area.left - picture.place.left) * 3];
    for (LONG y = area.top; y < area.bottom; y++) {
        const unsigned char* row = &picture.rgb[(size_t)(y - picture.place.top) * stride];
        for (LONG x = area.left; x < area.right; x++) {
            const unsigned char* pixel = row + (size_t)(x - picture.place.left) * 3;
            if (pixel[0] != first[0] || pixel[1] != first[1] || pixel[2] != first[2]) {
                return false;
            }
        }
    }
    return true;
}

// Whether a window above the one at index (later in the list) covers part of area.
bool coveredFrom(const std::vector<HWND>& windows, size_t index, const RECT& area) {
    // The list runs from the bottom window to the top one, so only later entries can hide this
    // area. Windows that merely touch at an edge do not count, because IntersectRect needs a
    // common area.
    for (size_t i = index + 1; i < windows.size(); i++) {
        RECT above = {};
        RECT common = {};
        if (GetWindowRect(windows[i], &above) && IntersectRect(&common, &above, &area)) {
            return true;
        }
    }
    return false;
}

std::string named(HWND window) {
    return "\"" + windowText(window) + "\" (" + className(window) + " " + std::to_string(GetDlgCtrlID(window)) + ")";
}

} // namespace

// Copies the screen into a bitmap, reads that back as 32-bit pixels and keeps three of the four
// bytes. On failure picture stays as it was.
bool captureScreen(const RECT& place, Picture* picture) {
    int width = widthOf(place);
    int height = heightOf(place);
    if (width <= 0 || height <= 0) {
        return false;
    }
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    BOOL copied = BitBlt(memory, 0, 0, width, height, screen, place.left, place.top, SRCCOPY | CAPTUREBLT);
    // GetDIBits requires a bitmap that is not selected into a device context, so it is taken out
    // first.
    SelectObject(memory, previous);

    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = -height; // top row first
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    std::vector<unsigned char> bgrx((size_t)width * height * 4);
    int rows = copied ? GetDIBits(memory, bitmap, 0, height, bgrx.data(), &bi, DIB_RGB_COLORS) : 0;
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    // Checked only after the handles are released; a failed copy counts as 0 rows and ends here
    // too.
    if (rows != height) {
        return false;
    }
    picture->place = place;
    picture->rgb.resize((size_t)width * height * 3);
    // The bitmap holds blue first: its bytes B, G, R, unused become R, G, B.
    for (size_t i = 0, n = (size_t)width * height; i < n; i++) {
        picture->rgb[i * 3] = bgrx[i * 4 + 2];
        picture->rgb[i * 3 + 1] = bgrx[i * 4 + 1];
        picture->rgb[i * 3 + 2] = bgrx[i * 4];
    }
    return true;
}

// Gives the first objection found, or an empty text when there is none. An area of one flat colour
// is taken as not painted yet.
std::string missingFromPicture(const Picture& picture, const std::vector<HWND>& windows) {
    RECT screen = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    RECT shown = {};
    IntersectRect(&shown, &picture.place, &screen);
    if (picture.rgb.size() != (size_t)widthOf(picture.place) * heightOf(picture.place) * 3) {
        return "the picture holds no pixels of its place";
    }
    for (size_t i = 0; i < windows.size(); i++) {
        RECT frame = {};
        RECT inside = {};
        // A window partly off the primary screen fails here, since shown is clipped to that
        // screen.
        if (!GetWindowRect(windows[i], &frame) || !IntersectRect(&inside, &frame, &shown) ||
            !EqualRect(&inside, &frame)) {
            return "the window " + named(windows[i]) + " is not wholly in the picture";
        }
        POINT client = {0, 0};
        ClientToScreen(windows[i], &client);
        // The strip from the window's top to its client area holds frame and caption. A window
        // without them gives an empty strip, which is skipped.
        RECT caption = {frame.left, frame.top, frame.right, client.y};
        if (!IsRectEmpty(&caption) && !coveredFrom(windows, i, caption) && flat(picture, caption)) {
            return "the frame and caption of " + named(windows[i]) + " are not drawn";
        }
        for (HWND child : childWindows(windows[i])) {
            RECT bounds = {};
            RECT area = {};
            // An empty control may rightly be flat, and one under a later window shows that
            // window's pixels, so neither is judged.
            if (!IsWindowVisible(child) || windowText(child).empty() || !GetWindowRect(child, &bounds) ||
                !IntersectRect(&area, &bounds, &frame) || coveredFrom(windows, i, area)) {
                continue;
            }
            if (flat(picture, area)) {
                return "the control " + named(child) + " of " + named(windows[i]) + " is not drawn";
            }
        }
    }
    return "";
}

std::string saveScreenshot(const std::vector<HWND>& windows, const std::string& path) {
    RECT place = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    for (size_t i = 0; i < windows.size(); i++) {
        RECT frame = {};
        if (!GetWindowRect(windows[i], &frame)) {
            return "the window " + named(windows[i]) + " is gone";
        }
        // With no windows place stays the whole screen. The first window replaces it, since a
        // union with the screen could not shrink it.
        if (i == 0) {
            place = frame;
        } else {
            UnionRect(&place, &place, &frame);
        }
    }
    Picture last;
    Picture now;
    std::string missing = "the screen could not be read";
    bool painted = waitUntil(
        [&] {
            if (!captureScreen(place, &now)) {
                return false;
            }
            // On the first round last is empty, so two equal pictures in a row are needed before
            // their content is checked.
            bool steady = now.rgb == last.rgb;
            last.rgb.swap(now.rgb);
            last.place = place;
            missing = steady ? missingFromPicture(last, windows) : "the windows did not stop changing";
            return missing.empty();
        },
        kWaitShown);
    if (!painted) {
        return missing + " (no picture saved in " + path + ")";
    }
    if (!writePng(path, widthOf(place), heightOf(place), last.rgb)) {
        return "cannot write " + path;
    }
    return "";
}
