// One removal at a time: the uninstaller that the user starts marks the
// machine while it and its temporary copy run, through a named mutex that
// lives as long as one of them holds it.
#pragma once

// True when no other removal runs; the mark is then held until this
// process ends. False when another uninstaller holds it.
bool claimRemoval();

// In the temporary copy: holds the mark too, so that it lasts until the
// copy has ended.
void joinRemoval();
