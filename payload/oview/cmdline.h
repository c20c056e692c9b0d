// The file name on the viewer's command line. No system calls.
#pragma once

#include <wchar.h>

// Copies the file name from the command-line text (the part after the
// program's own name) into out: the text between the first pair of double
// quotes when it begins with one, otherwise the whole text; blanks around it
// are dropped. Returns the name's length, 0 when there is none, or -1 when it
// does not fit into capacity - 1 characters (out is then empty). The viewer
// reads its command line as wide text, so that any file name opens.
int fileNameFromCommandLine(const char* commandLine, char* out, int capacity);
int fileNameFromCommandLine(const wchar_t* commandLine, wchar_t* out, int capacity);

// The text after the program's own name in a whole command line (as
// GetCommandLineW gives it): the name is quoted, or ends at the first blank.
const wchar_t* argumentsOf(const wchar_t* commandLine);

// The part of path after its last '\\', '/' or ':'.
const char* baseName(const char* path);
const wchar_t* baseName(const wchar_t* path);
