// The results of the installer's own operations and of the base library's
// routines: done, or failed. By the time a failure is returned it has been
// shown to the user (or handed to reportError), so callers only pass it on.
#pragma once

const int kResultOk = 0;
const int kResultFailed = 9;
