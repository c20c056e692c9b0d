// The DLL search rule of every program of the product.
#pragma once

// From here on, DLLs loaded by name come from the system folder only: never
// from the program's own folder, the current folder or the PATH, where anyone
// may have put a file of that name. Call it first thing at start-up. False on
// a system without SetDefaultDllDirectories (Windows 7 and Server 2008 R2
// without update KB2533623): the program must not go on then, since a DLL
// beside it would be loaded in place of the system's.
bool loadDllsFromSystemFolderOnly();

// What a program tells, and then ends, when the rule cannot be set.
extern const char kDllGuardCaption[];
extern const char kDllGuardMissingText[];

// The call looked up; a test names one no system has, to stand for a system
// without it.
extern const char* dllGuardCall;
