#include "installtool.h"
#include "versionstamp.h"

// The stamp reader writes at most kMaxVersionChars characters and the terminator.
static_assert(kVersionTextSize > kMaxVersionChars, "versionText too small for the longest stamped version");

const char* InstallTool::readVersionStamp(const unsigned char* viewerBytes, int viewerSize) {
    readVersionText(viewerBytes, viewerSize, versionText);
    return versionText;
}
