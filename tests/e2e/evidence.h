// What a test run that hangs leaves behind for whoever looks into it: a
// picture of the whole display, the list of running programs and copies of
// the logs that the run named. Saved when a bounded wait runs out, and by a
// watchdog before the test command's own time limit would kill the suite
// without a word.
#pragma once

#include <windows.h>

#include <string>

// The folder (a Windows path) that evidence goes into, one subfolder a
// reason; until set, nothing is saved.
void setEvidenceFolder(const std::string& folder);
// A log to keep with the evidence (a run's /LOG= file); kept until forgotten.
void noteEvidenceLog(const std::string& path);
void forgetEvidenceLogs();

// Saves the picture, the programs and the logs under folder\why (why: a
// name usable as a folder name); returns where, or why not.
std::string saveEvidence(const std::string& why);

// After limitMs, saves evidence ("suite-timeout"), says where on the error
// output and ends this process with exit code 1.
void watchSuite(DWORD limitMs);
