// Names nobody can guess before they exist: for the files an elevated run
// makes in folders where others may create files too.
#pragma once

// Random hexadecimal digits from the system's generator: 16 of them (64
// bits) and a terminator into out, which holds at least kRandomDigitsSize
// bytes. False when the generator fails.
const int kRandomDigitsSize = 17;
bool randomDigits(char* out);
