// What a finished installation leaves behind, and a clean slate for tests
// that install: registry records, Start-menu and desktop shortcuts.
#pragma once

#include <string>

extern const char kInstallDirKey[];
extern const char kUninstallKey[];

// Removes every record and shortcut an installation can make (not the target
// folder, which each test names itself).
void removeInstallationTraces();

std::string commonStartMenuFolder(); // ...\Programs\Orvel View Demo of all users
std::string userStartMenuFolder();   // ...\Programs\Orvel View Demo of the user
std::string userDesktopLink();       // the user's desktop "Orvel View Demo.lnk"
std::string commonDesktopLink();     // all users' desktop "Orvel View Demo.lnk"

// A carried program's bytes, as an installation must have written them.
std::string payloadText(const unsigned char* (*get)(int*));

// The target of a shortcut file, or "<no link>".
std::string linkTarget(const std::string& path);

// The installation alone on installerState's folder, without the lock, the
// probe or the in-use check that runInstallation puts before it: 0 when
// installed, 9 when a step failed (its box has been shown).
int installOnly();
