// The widget behind a window, for the parts of the platform layer (and its
// tests) that speak to the toolkit directly. Null for a window without one.
#pragma once

#include "platform/base/windef.h"

class QImage;
class QPainter;
class QStyle;
class QWidget;

namespace pl {

QWidget* WidgetOf(HWND hwnd);
// The image the window's drawing lands on; null without a widget.
const QImage* SurfaceImage(HWND hwnd);
// What the window's own WM_NCPAINT drew through GetWindowDC; null when it
// never drew.
const QImage* FrameImage(HWND hwnd);
// Whether the window's widget is painting now (its WM_PAINT or WM_NCPAINT).
bool IsPaintingWidget(HWND hwnd);
// Draws the window's borders, edges, caption and scroll bars on its widget.
void PaintNonClient(HWND hwnd, QPainter& painter, QStyle* style);

}  // namespace pl
