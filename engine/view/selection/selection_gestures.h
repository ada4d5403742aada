// The selection's mouse gestures as the view's routed messages start them: a
// press, drag and release at a page point (with Shift extending the
// selection), double and triple clicks, and the context menu at a page point. The selection's gesture code implements
// it; a view without one ignores those messages.
#pragma once

#include "platform/base/system/windef.h"

class CorvelView;

class SelectionGestures {
 public:
  virtual ~SelectionGestures() = default;
  virtual void ButtonDown(CorvelView* view, POINT page, bool extend) = 0;
  virtual void ButtonUp(CorvelView* view, POINT page, bool extend) = 0;
  // The held button moved to the page point.
  virtual void DragTo(CorvelView* view, POINT page) = 0;
  virtual void DoubleClick(CorvelView* view, POINT page) = 0;
  virtual void TripleClick(CorvelView* view, POINT page) = 0;
  virtual void ContextMenu(CorvelView* view, POINT page, POINT screen) = 0;
  // The kind of gesture a drawing tool's press starts (0 or 3); a selection
  // without such gestures keeps its own.
  virtual void SetGestureCode(int /*code*/) {}
};
