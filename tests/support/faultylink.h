// A shell link object that a test hands out in place of the real one: every
// method goes to the real object, and those the product calls to make a link
// (the setters, the query for its persist interface, Save) count as calls for
// the fault injector, which can make them fail.
#pragma once

#include <windows.h>
#include <shlobj.h>

// Takes over the caller's reference on real; returns the wrapper, holding one.
IShellLinkA* wrapShellLink(IShellLinkA* real);
