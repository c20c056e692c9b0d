// Real folders for tests on the scratch drive S:, which the harness maps to a
// folder of the build tree.
#pragma once

#include <string>
#include <vector>

// S:\<name>, emptied and removed if it was there; not created.
std::string freshScratchPath(const std::string& name);

// Deletes a file or a whole folder tree; true when nothing is left.
bool removeTree(const std::string& path);

bool fileExists(const std::string& path);
bool folderExists(const std::string& path);
std::string readFile(const std::string& path);
// Whether name is one the writability check gives its probe file: eight
// hexadecimal digits and ".exe".
bool isProbeFileName(const std::string& name);

// The names of the files and folders in folder, sorted ("." and ".." aside).
std::vector<std::string> namesIn(const std::string& folder);
void writeFile(const std::string& path, const std::string& content);

// A wide path in the system's code page, as the installer formed it.
std::string ansiText(const wchar_t* text);
