// Unix programs run from a Windows test under Wine, for what only the Unix
// side can make: symbolic links, and files of another Unix user.
#pragma once

#include <string>

// The Unix path of a Windows path, or "" when Wine gives none.
std::string unixPathOf(const std::string& windowsPath);

// Runs a Unix program given by its Unix path (/bin/ln) with up to three
// arguments, each passed as one, and waits for it; "" when it ran, else why
// not. Wine reports no exit code of a Unix program: the caller looks at what
// it made.
std::string runUnix(const std::string& program, const std::string& arg1, const std::string& arg2 = "",
                    const std::string& arg3 = "");

// Removes the symbolic link at path (never what it leads to), which Windows'
// calls cannot remove under Wine, and waits until it is gone; "" when it is.
std::string removeLink(const std::string& path);

// The owner of a file or folder as the system reads it, as SID text ("" when
// it cannot be read): under Wine, made from its Unix owner.
std::string ownerOf(const std::string& path);
