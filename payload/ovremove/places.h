// The places of an installation's shortcuts and the size of the uninstaller's
// messages, made of the names that the installer uses (productnames.h). The
// path helpers themselves are the base library's (widetext.h).
#pragma once

#include <wchar.h>

#include "pathexists.h"
#include "widetext.h"

// A message that shows one path: the path as 8-bit text and the words around it.
const int kPathMessageSize = kNarrowPathSize + 256;

// The "Orvel View Demo" folder inside the programs folder csidl.
bool startMenuFolder(int csidl, wchar_t* out, int size);
