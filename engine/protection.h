// Access lists for what the installation makes outside the Program Files
// folder. The uninstaller runs with administrator rights and every user
// starts the viewer, so no other user may replace either program, nor rename
// a folder that holds them; users may still add their own files beside them.
#pragma once

// Protected (not inherited): SYSTEM and Administrators full control; Users
// read and execute, inherited by everything below, and on the folder itself
// may also add files and folders; what a user adds belongs to that user.
extern const char kNewFolderAccess[];
// Protected: SYSTEM and Administrators full control, Users read and execute.
extern const char kProgramAccess[];

// Gives path the access list written in sddl in place of what it inherited.
// kResultOk when set; kResultFailed when not (nothing is shown: the
// installation goes on).
int setAccessList(const char* path, const char* sddl);

// True when folder is the Program Files folder or lies below it, where
// everything inherits protected rights already.
bool inProgramFiles(const char* folder);

// Of the folders that the probe and the installation found missing, the
// outermost that is target itself or one of its parents; empty when none is.
const char* outermostNewFolder(const char* notedByProbe, const char* foundNow, const char* target);

// Gives firstNew (target or one of its parents) and every folder below it on
// the way to target, target included, the new-folder list; nothing when
// firstNew is empty.
void protectNewFolders(const char* firstNew, const char* target);
