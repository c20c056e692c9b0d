// An installation into another folder than the existing one's moves the
// product there: once the new installation is complete, the earlier one's
// programs, its links and the empty folders it made go, by the rules of the
// uninstaller, so that no second copy stays behind without an entry.
#pragma once

// Notes the installation that the uninstall entry names, when it lies in
// another folder than target. Called once the new programs are written
// (newUninstaller is the one in target) and before the records name target.
void noteEarlierInstallation(const char* target, const char* newUninstaller);

// Removes the installation noted, if any; the log says what went and what
// stayed. Nothing is shown: the new installation is complete whatever it
// finds.
void removeEarlierInstallation();
