// Small drawing routines the program's windows share: the zoom-rectangle
// animation, sliding a child window in and out, placing a dialog beside its
// owner, shading and tinting a rectangle, and clip-region scopes.
#pragma once

#include "platform/base/system/windef.h"

class CWnd;

// Draws steps rectangles moving from one rectangle to the other on the
// screen, inverting as it goes, waiting delayMs after each step.
void DrawZoomRects(const RECT& from, const RECT& to, int steps, DWORD delayMs);
// The four sides, from the top-left corner round and back.
void DrawRectOutline(HDC dc, int left, int top, int right, int bottom);

// Slides the child window down into its place (growing its parent when the
// parent is too short) or up out of it, one pixel a step, repainting
// repaint (the window itself when null). Nothing when the window already
// is as asked.
void SlideWindow(CWnd* window, bool show, CWnd* repaint);

// Places the dialog 25 pixels right of and below its owner's (or parent's)
// top-left corner, keeping its size.
void OffsetDialogFromParent(CWnd* dialog, CWnd* owner);

// Blackens every other pixel of the rectangle, starting with its top-left
// corner.
BOOL ShadeRect(HDC dc, const RECT& rect);
// Mixes the colour into the rectangle through the halftone pattern.
int TintRect(HDC dc, const RECT& rect, COLORREF color);

// While it exists, drawing on the device context is clipped to the
// rectangle (in logical coordinates); the clip region before it comes back
// afterwards.
class ClipRegionScope {
 public:
  ClipRegionScope(HDC dc, const RECT& rect);
  ~ClipRegionScope();
  ClipRegionScope(const ClipRegionScope&) = delete;
  ClipRegionScope& operator=(const ClipRegionScope&) = delete;

 private:
  HDC dc_;
  HRGN saved_;
  bool hadRegion_;
  HRGN region_;
  bool set_;
};

// Keeps drawing on the parent's device context off the child's rectangle.
void ExcludeChildFromClip(CWnd* parent, HDC dc, CWnd* child);
