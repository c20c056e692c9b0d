// Starting another program (the temporary copy, the clean-up's cmd) with
// exactly the handles it needs and none of the others this process holds, so
// that a pipe ends when either side does.
#pragma once

#include <windows.h>

enum PipeEnd { kChildReads, kChildWrites };

// A pipe whose childEnd a started program inherits; the other end stays this
// process's alone. False when there is no such pipe.
bool pipeToChild(HANDLE* readEnd, HANDLE* writeEnd, PipeEnd childEnd);

// Starts program with exactly the handles in inherit (count, each one
// inheritable), none of the others this process may hold, and no standard
// handles but stdIn (null for none): a tool that reads this process's output
// sees its end when this process ends, not when a program it started does.
// A start that failed for a passing reason is tried once more. On failure
// the last error is the start's.
bool startWithHandles(const wchar_t* program, wchar_t* command, HANDLE* inherit, int count, DWORD flags,
                      const wchar_t* workDir, HANDLE stdIn, PROCESS_INFORMATION* pi);
