// The base library's process-wide switches, read by error reporting
// (report.cpp: noerr, echoonerr, the command line) and folder-tree creation
// (dirtree.cpp: debug, verbose traces). No program in this tree sets them, so
// in the installer and the uninstaller they all stay zero; the base library's
// tests set them to see the traces and echoes.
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
