// What hover tracking of the controls asks of the pointer and a window.
#pragma once

#include "platform/afx/wnd.h"

// The primary button (the right one when the user swapped them) is down now.
bool PrimaryMouseButtonHeld();

// The window's whole rectangle, frame included, in its client coordinates.
RECT WindowRectInClient(CWnd& window);
