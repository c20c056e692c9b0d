// What the installation creates, and how: every folder and both programs are
// created with the Administrators group as owner and, outside the Program
// Files folder, with a protected list, both in the creation call itself, so
// that no moment exists in which another user could take them over. The
// uninstaller runs with administrator rights and every user starts the
// viewer, so no other user may replace either program, nor rename a folder
// that holds them; users may still add their own files beside them.
#pragma once

#include <stddef.h>

#include "pathsize.h"

// Protected (not inherited): SYSTEM and Administrators full control; Users
// read and execute, inherited by everything below, and on the folder itself
// may also add files and folders; what a user adds belongs to that user.
extern const char kNewFolderAccess[];
// Protected: SYSTEM and Administrators full control, Users read and execute.
extern const char kProgramAccess[];
// The owner alone: below the Program Files folder, where everything inherits
// protected rights already.
extern const char kOwnerOnlyAccess[];

// True when folder, resolved, is the Program Files folder or lies below it.
bool inProgramFiles(const char* folder);

// Creates each missing folder on the way to filePath, outermost first, with
// kNewFolderAccess (kOwnerOnlyAccess below Program Files), and notes it in
// installerState.createdFolders. A folder on the way that exists already is
// judged first and must be one no other user can change. kResultOk when every
// folder exists afterwards; kResultFailed when one could not be created or is not safe, after
// reporting it through reportError.
int createInstallFolders(const char* filePath);

// Forgets the noted folders that are not target or above it: they were made
// for another folder.
void keepCreatedFoldersOf(const char* target);

// Removes the noted folders, innermost first, each only while empty, and
// forgets those removed: for an installation that does not run after the
// writability check made its folder.
void removeCreatedFolders();

// A program written complete under a new name in its folder, to be moved
// over the program of that name in one step.
struct StagedProgram {
    char path[kPathSize];   // where it goes
    char staged[kPathSize]; // where it is now; empty once moved or discarded
    char backup[kPathSize]; // a second name of the program it replaced, while kept; else empty
};

// Writes bytes as a new file beside path, under a new name, with
// kProgramAccess (kOwnerOnlyAccess below Program Files) in the creation
// call; the program at path stays as it is. A WholeFileResult: a file not
// written whole is deleted again.
int stageProgramFile(const char* path, const void* bytes, size_t size, StagedProgram* staged);

// Moves the staged file over the program in one step (MoveFileExW, replacing
// it, written through): any link to the old file keeps the old bytes, and the
// old file's owner and list go with it. With keepOld, the program it replaces
// keeps a second name (a hard link) until dropOld, so that restoreOld can
// put it back. False when it could not be moved: the staged file is deleted
// then, and the program stays as it was.
bool putStagedInPlace(StagedProgram* staged, bool keepOld);

// Moves the replaced program back over the new one, in one step; false when
// there was none kept or it could not be moved back.
bool restoreOld(StagedProgram* staged);

// Deletes the second name of the replaced program, and a staged file that is
// not to be moved.
void dropOld(StagedProgram* staged);
void discardStaged(StagedProgram* staged);
