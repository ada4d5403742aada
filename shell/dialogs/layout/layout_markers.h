// The marker controls that dialog templates carry to say how their
// controls follow a change of size: invisible static controls whose text
// is a marker word. A marker is a line along its longer side.
#pragma once

#include "platform/afx/wnd.h"

enum LayoutMarkerKind {
  kMarkerDivide = 1,         // edges beyond it stick to the far side
  kMarkerAnchor = 2,         // edges beyond it keep their distance from it
  kMarkerSplitter = 4,       // an anchor the user can drag
  kMarkerSplitterBlock = 8,  // a block splitters neither move nor enter
  kMarkerControl = 16,       // an ordinary control
};

// By window text, without regard to case; a child without a marker word
// whose id is one of the old divide ids is a divide too.
LayoutMarkerKind ClassifyLayoutChild(HWND child);

// Wider than tall: a horizontal line (constrains tops and bottoms).
inline bool IsHorizontalLine(const RECT& r) { return r.right - r.left > r.bottom - r.top; }

// The child's rectangle in its parent's client coordinates.
RECT ChildRectInParent(HWND child);
