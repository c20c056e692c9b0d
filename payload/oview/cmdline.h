// The file name on the viewer's command line. No system calls.
#pragma once

// Copies the file name from the command-line text (the part after the
// program's own name) into out: the text between the first pair of double
// quotes when it begins with one, otherwise the whole text; blanks around it
// are dropped. Returns the name's length, 0 when there is none, or -1 when it
// does not fit into capacity - 1 characters (out is then empty).
int fileNameFromCommandLine(const char* commandLine, char* out, int capacity);

// The part of path after its last '\\', '/' or ':'.
const char* baseName(const char* path);
