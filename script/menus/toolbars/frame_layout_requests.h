// Toolbars that change size ask their frame to lay out its bars again at the
// next idle time, so that many changes in one turn cost one layout. A
// request made while that frame lays out is answered by that layout itself.
// Without the application's idle queue the frame lays out at once.
#pragma once

class CFrameWnd;

void RequestFrameLayout(CFrameWnd* frame);
// Lays out every frame with a request now (what the idle turn does).
void RunPendingFrameLayouts();
