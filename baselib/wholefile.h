// Writing a short file whole: the probe file and the carried programs.
#pragma once

#include <stddef.h>

enum WholeFileResult {
    kFileWritten = 0,
    kFileNotOpened = 1, // nothing was created
    kFileCut = 2,       // opened, but not written whole: deleted again
    kFileExisted = 3,   // a file of that name is there, untouched
};

struct _SECURITY_ATTRIBUTES;

// Creates path as a new file, with attributes (owner and list; may be null)
// in the creation call, and writes size bytes into it in one write. A file of
// that name that is there already is never opened (kFileExisted). A short
// write, a failed flush or a failed close is one failure, kFileCut, and the
// file is deleted, so that no cut file is ever left looking whole.
int writeNewFile(const char* path, const void* bytes, size_t size, struct _SECURITY_ATTRIBUTES* attributes);
