// The widget behind a window, for the parts of the platform layer (and its
// tests) that speak to the toolkit directly. Null for a window without one.
#pragma once

#include "platform/base/system/windef.h"

class QImage;
class QKeyEvent;
class QMouseEvent;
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
// The other way: a key message (WM_KEYDOWN/UP, WM_SYSKEYDOWN/UP, WM_CHAR)
// sent to target as the toolkit key event it stands for, with the modifiers
// GetKeyState answers; a control's default handling of the keys it posted.
void SendKeyToWidget(QWidget* target, UINT message, WPARAM wParam);
// For a control whose own widget takes the mouse (a list view's rows): the
// message a toolkit mouse event on it makes, sent to the window at client
// (a point of its client area), which passes on to default handling what
// the widget is to have. As for every window, a press first asks
// WM_SETCURSOR and WM_MOUSEACTIVATE (and is dropped when the answer eats
// it), a second press soon after becomes a double click, buttons and
// modifiers are noted for GetKeyState, and GetMessagePos answers the point;
// while another window holds the capture the message is posted to it.
// Answers the message the window was sent, 0 when none.
UINT SendMouseMessage(HWND hwnd, const QMouseEvent& event, POINT client);

}  // namespace pl
