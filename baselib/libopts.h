// The base library's process-wide switches. Only the command-line toolkit sets
// them; in the installer they all stay zero.
#pragma once

struct LibOptions {
    int debug;        // trace the start of directory-tree creation
    int verbose;      // level; non-zero traces each folder created
    bool noerr;       // drop error reports entirely
    bool echoonerr;   // echo the recorded command line after each error
    int cmdWordCount; // the recorded command line
    const char* const* cmdWords;
};

extern LibOptions libOptions;
