// The shared drawing of the program's own windows in the interface colours:
// gradients (plain fills on 8-bit displays, line by line without the
// system's gradient fill), the frame background, the rounded frame panel
// with its header band and shadow, the collapse button of a panel dock,
// bands and toolbar-button faces. Lines exclude their end points.
#pragma once

#include "platform/gdi/wingdi.h"

using GradientFillFunction = BOOL (*)(HDC, const TRIVERTEX*, ULONG, const void*, ULONG, ULONG);
// The system's gradient fill by default; null makes drawing fall back as on
// systems without one.
void SetGradientFillFunction(GradientFillFunction fill);
// Planes times bits per pixel of a device (the device's own answer by
// default); the drawing layer here has no 8-bit surfaces to ask.
using DeviceDepthFunction = int (*)(HDC);
void SetDeviceDepthFunction(DeviceDepthFunction depth);

// The docks a collapse button can sit on.
inline constexpr int kDockTop = 59419;
inline constexpr int kDockLeft = 59420;
inline constexpr int kDockRight = 59421;
inline constexpr int kDockBottom = 59422;

void DrawGradient(HDC dc, const RECT& rect, COLORREF a, COLORREF b, bool vertical);
void DrawFrameBackground(HDC dc, const RECT& rect);
// Draws around the content rectangle; the content itself is left alone.
void DrawFramePanel(HDC dc, const RECT& content, int headerHeight, bool plainBody, bool noBodyFill);
void DrawCollapseButton(HDC dc, const RECT& rect, int dockSide, bool collapsed, bool darkArrow);
// Style 1 adds a light gradient at the top.
void DrawBand(HDC dc, const RECT& rect, int style, bool thin);
// States: 2 pressed, 3 raised, 4 checked, 5 checked and hot; 0, 1 and 6
// draw nothing.
void DrawButtonFace(HDC dc, const RECT& rect, int state);
