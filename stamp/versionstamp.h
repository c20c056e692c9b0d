// Reads the version from the stamp block inside the carried viewer. No system
// calls, so it also builds natively.
#pragma once

#include <stdint.h>

// The size of a version text as read here: the install tool's and the
// viewer's About box hold one of this many bytes.
const int kVersionTextSize = 100;

// The longest vernum value that is taken, a little under kVersionTextSize;
// a longer one leaves "1.00".
const int kMaxVersionChars = 90;

// Writes "1.00", then the stamped vernum value (at most kMaxVersionChars
// characters) when one is found, into out (kVersionTextSize bytes).
void readVersionText(const unsigned char* bytes, int size, char* out);

// Whether bytes hold this product's stamp block: the marker, followed in the
// same block by the viewer's own name and title pairs. A program of another
// maker that happens to bear the viewer's file name holds none.
bool holdsProductStamp(const unsigned char* bytes, int64_t size);
