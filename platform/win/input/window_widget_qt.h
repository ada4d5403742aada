// The widget behind a window, for the parts of the platform layer (and its
// tests) that speak to the toolkit directly. Null for a window without one.
#pragma once

#include "platform/base/system/windef.h"

class QImage;
class QKeyEvent;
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
// Posts the key messages (WM_KEYDOWN/UP, WM_SYSKEYDOWN/UP, WM_CHAR,
// WM_SYSCHAR) a toolkit key event makes, to the window; controls built on
// a toolkit widget route their keys through the queue this way.
void PostKeyMessages(HWND hwnd, const QKeyEvent& event, bool down);

}  // namespace pl
