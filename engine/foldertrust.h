// Whether other users of this computer could change the folders of an
// installation, and with them the programs in it: the uninstaller runs with
// administrator rights, and every user starts the viewer.
#pragma once

#include <windows.h>

enum FolderTrust {
    kFolderTrusted = 0,
    kFolderOpenToOthers = 1, // its owner or its list lets another user change it
    kFolderUnknown = 2,      // its owner or its list, or who installs, could not be read
};

// What a folder's list is judged as.
enum FolderKind {
    kPlainFolder = 0,
    kDriveRootFolder = 1, // cannot be deleted or renamed
    kPassesEntriesOn = 2, // what is made inside inherits its entries (below Program Files)
};

// Judges a folder's owner and list against the installing user's SID (user,
// may be null): the owner must be Administrators, SYSTEM, TrustedInstaller or
// that user, and no one else may be granted DELETE, WRITE_DAC, WRITE_OWNER,
// FILE_DELETE_CHILD or GENERIC_ALL on the folder itself. Entries that only
// what is made inside inherits count only with kPassesEntriesOn: then a
// folder's entries count as for a folder, a file's also with the rights to
// write it (CREATOR OWNER's become the installation's own). A drive root
// (kDriveRootFolder) cannot be deleted or renamed: for it only WRITE_DAC,
// WRITE_OWNER and FILE_DELETE_CHILD count. A missing list grants everything
// to everyone.
int judgeFolderRights(PSID owner, PACL list, int kind, PSID user);

// Reads the owner and list of folder (any text that names it) and judges
// them. A link (junction, symbolic link, mount point) is judged by its own
// owner and list, read without following it, and then by every folder it
// leads through.
int folderTrust(const char* folder);

// folder as the system resolves it ("..", "." and the like), without a
// trailing backslash except on a drive root; false when it cannot be
// resolved into size bytes.
bool resolveFolder(const char* folder, char* out, int size);

// Judges every folder that exists on the way from the drive down to target
// (resolved), the drive first; stops at the first that fails, whose resolved
// name goes to failing (size bytes). Folders that do not exist yet are the
// installation's own to create.
int checkFolderChain(const char* target, char* failing, int size);

// Where target (resolved) will be once made: the final path of the deepest
// folder on the way that exists, through every link, and below it the names
// still to be made. False when the system cannot say.
bool expectedFinalFolder(const char* target, char* out, int size);

// A handle on folder, which keeps it from being renamed or removed while
// held, when its final path through every link is expected (letter case
// aside); INVALID_HANDLE_VALUE otherwise, and elsewhere true when it leads to
// another folder (false when that could not be read). Closed with CloseHandle.
HANDLE holdFolder(const char* folder, const char* expected, bool* elsewhere);

enum VolumeLists {
    kVolumeKeepsLists = 0,
    kVolumeKeepsNoLists = 1, // FAT32, exFAT, many network shares
    kVolumeUnknown = 2,
};

// Whether the volume that holds folder (resolved; it need not exist yet)
// keeps access lists.
int volumeKeepsLists(const char* folder);

enum ProgramOwner {
    kProgramsOurs = 0,    // none there, or each one of this product
    kProgramOfOther = 1,  // one belongs to another program
    kProgramUnknown = 2,  // one could not be read
};

// Whether the oview.exe and ovremove.exe already in folder are this
// product's, by the installer's rule (ownership.h). The first that is not
// goes to path.
int existingProgramsOwner(const char* folder, char* path, int size);
