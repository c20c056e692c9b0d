// The installation sequence: a confirmed target folder becomes an installed
// program.
#pragma once

// What an install button and an unattended run do with targetFolder and
// desktopIcon, in this one place: completion of a bare drive, the
// drive-letter rule, one installation at a time, the writability check, the
// in-use check, then the installation. Each refusal and failure has been told
// (box and log, or the log alone) when it returns. Gives the exit code of how
// it ended (exitcodes.h): installed, a refusal (isRefusal), or a failure.
int runInstallation();

// True for the exit codes of a folder refused before anything was installed:
// the page stays open for another try.
bool isRefusal(int exitCode);

// The installation alone, on a folder that passed the rules: installed, disk
// full (a program not written whole) or failed (exitcodes.h).
int installTargetFolder();

// The caption of the boxes that tell of a failed installation.
extern const char kInstallErrorCaption[];
