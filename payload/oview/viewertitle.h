// The viewer's name as it shows it: in its version stamp, its window title,
// its About box and menu, and its version block. Plain macro, so that the
// resource script can include it too.
#pragma once

#define OV_VIEWER_TITLE "Orvel View"
