// Where the start page goes: centred in the main window's document area at
// most 650 by 500 when it is a view of its own, or in the area the floating
// panels leave free when a panel shows it.
#pragma once

#include "platform/base/system/windef.h"

class CFloaterFrame;
class CMDIFrameWnd;

inline constexpr int kStartPageWidth = 650;
inline constexpr int kStartPageHeight = 500;

// Narrows the rectangle to the start page's size, centred; a smaller side
// stays as it is. An odd excess leaves the extra pixel right or below.
void CentreStartPageRect(RECT& rect);
// How far in from the free area's left edge the floating start panel goes:
// a fixed step in a wide area, centred in one wider than the panel, none
// in a narrower one.
int StartPagePanelInset(int areaWidth);
// The start page's rectangle in the client coordinates of the main
// window's MDI client window.
void GetStartPageContentRect(CMDIFrameWnd& mainFrame, RECT* rect);
// The screen area beside the visible floating panels on the monitor of the
// panel's window; the panel window's client rectangle when nothing is left
// (or no panel manager runs).
void GetStartPageFloatingArea(CFloaterFrame* panelFrame, RECT* rect);
