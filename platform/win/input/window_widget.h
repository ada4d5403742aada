// The widget behind a window: made at creation for windows that can be
// shown, on the thread running the toolkit, and destroyed with the window.
// Internal to the window layer; no toolkit types here.
#pragma once

#include "platform/base/system/windef.h"

namespace pl {

// Called once the window is in the table, before WM_NCCREATE.
void AttachWidget(HWND hwnd);
// Called as the window leaves the table.
void DetachWidget(HWND hwnd);
// Follow the window object's rectangle and visibility.
void SyncWidgetGeometry(HWND hwnd);
void SyncWidgetVisibility(HWND hwnd);
// A top-level widget follows the window's minimized state.
void SyncWidgetMinimized(HWND hwnd);
// A top-level widget shows the window's big icon (else its small one).
void SyncWidgetIcon(HWND hwnd);
void FocusWidget(HWND hwnd);
bool HasWidget(HWND hwnd);
// The surface follows the client size, all of it invalid; freed with the
// window.
void ResizeSurface(HWND hwnd);
void FreeSurface(HWND hwnd);
// Whether part of the window waits for WM_PAINT.
bool NeedsPaint(HWND hwnd);
// Redraws the whole widget, non-client area included.
void RepaintNonClient(HWND hwnd);
// Redraws part of the client area (null: all of it) from the surface, the
// frame left as it is.
void RepaintClient(HWND hwnd, const RECT* rect);
// DefWindowProc got WM_NCPAINT: the layer draws the area itself.
void NoteDefaultNonClientPaint();
// A destroyed window no longer has the focus or the capture.
void ForgetFocus(HWND hwnd);
void ForgetCapture(HWND hwnd);
// The thread's capture window, or null.
HWND CaptureWindow();

}  // namespace pl
