// Reads the version from the stamp block inside the carried viewer. No system
// calls, so it also builds natively.
#pragma once

// Writes "1.00", then the stamped vernum value (at most 90 characters) when
// one is found, into out (kVersionTextSize bytes).
void readVersionText(const unsigned char* bytes, int size, char* out);
