// Snapping a moved or sized window to its neighbours: the work area of its
// monitor, the floating panels, the main window and the site window (or
// the frame that floats it), as the kind of window decides, within 10
// pixels. Holding Shift moves freely.
#pragma once

#include "platform/base/system/windef.h"

class CWnd;

constexpr int kSnapDistance = 10;

// Edge codes of the result.
constexpr int kSnappedTop = 1;
constexpr int kSnappedLeft = 2;
constexpr int kSnappedRight = 4;
constexpr int kSnappedBottom = 8;

// rect is the window's proposed rectangle; when sizing, sizingEdge is the
// WM_SIZING edge and only the edges it moves may snap (and only they move).
// Answers the edges that snapped.
int SnapWindowRect(RECT& rect, int sizingEdge, CWnd* window, bool sizing);

// The floating panels' frames snap this way while they are moved or sized;
// removing hands them back to moving freely.
void InstallPanelWindowSnapping();
void RemovePanelWindowSnapping();
