// A running viewer holds its own file, which then cannot be removed: the
// uninstaller asks for it to be closed before it removes anything.
#pragma once

// While the viewer in folder is in use, asks to close it; Retry checks
// again. True once it is not in use (or there is no folder), false when the
// user cancels. Unattended nobody is asked: false at once, and the log says
// why.
bool viewerClosed(const wchar_t* folder);
