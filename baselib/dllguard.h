// The DLL search rule of every program of the product.
#pragma once

// From here on, DLLs loaded by name come from the system folder only: never
// from the program's own folder, the current folder or the PATH, where anyone
// may have put a file of that name. Call it first thing at start-up. Systems
// without SetDefaultDllDirectories keep their search order.
void loadDllsFromSystemFolderOnly();
