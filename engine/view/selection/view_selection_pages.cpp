// Page Up and Page Down: the caret goes a page up or down in its column (to
// the page's left or right edge with Ctrl) by pressing there as the mouse
// would, and the view follows so that the caret keeps its place in it. A
// page below the last line goes where Ctrl+End goes: a press there would
// leave the caret after the last block, where typing is outside every one.
#include <algorithm>

#include "engine/model/runs/run.h"
#include "engine/view/selection/selection_gestures.h"
#include "engine/view/selection/view_selection_controller.h"
#include "engine/view/view/corvel_view.h"

namespace {

// The press (a drag from the caret with Shift) that puts the selection at
// the target; the view's own scrolling is held meanwhile.
void PressForPage(CorvelView* view, ViewSelectionController& selection, POINT target, bool shift) {
  SelectionGestures* gestures = view->GetSelectionGestures();
  if (!gestures) return;
  selection.noAutoScroll = 1;
  if (shift) {
    if (selection.IsCaret())
      gestures->ButtonDown(view, POINT{selection.startCaret.left, selection.startCaret.top}, false);
    gestures->DragTo(view, target);
  } else {
    gestures->ButtonDown(view, target, false);
  }
  gestures->ButtonUp(view, target, shift);
  selection.noAutoScroll = 0;
}

}  // namespace

void ViewSelectionController::PageUp(CorvelView* view, int, int, bool shift, bool ctrl) {
  NestedWalkModeScope walk(1);
  if (!BeginMotion(view)) return;
  RECT visible;
  view->GetVisibleRect(&visible);
  const int page = visible.bottom - visible.top;
  POINT target{0, visible.top};
  int keep = -1;
  if (ctrl) {
    target.x = view->GetLeftMarginAtLeast1();
  } else {
    const RECT& active = range.type == 1 ? startCaret : endCaret;
    target.x = active.left;
    keep = std::min(page, active.bottom - visible.top);
  }
  if (target.y < 0) target = POINT{0, 0};
  PressForPage(view, *this, target, shift);
  if (keep < 0) {
    view->ScrollSelectionIntoViewAt(range.type != 1, 0, false);
    return;
  }
  const RECT& active = range.type == 1 ? startCaret : endCaret;
  const int top = std::max(0, std::min(visible.top - page, active.bottom - keep));
  view->ScrollToPosition(POINT{visible.left, top});
}

void ViewSelectionController::PageDown(CorvelView* view, int key, int count, bool shift, bool ctrl) {
  NestedWalkModeScope walk(1);
  if (!BeginMotion(view)) return;
  RECT visible;
  view->GetVisibleRect(&visible);
  const int page = visible.bottom - visible.top;
  const SIZE extent = view->GetDocExtent();
  POINT target{0, visible.bottom - 1};
  int keep = -1;
  if (ctrl) {
    int left = 0, top = 0, right = 0, bottom = 0;
    view->GetPageMargins(&left, &top, &right, &bottom);
    target.x = std::max(0, static_cast<int>(extent.cx) - std::max(right, 1));
  } else {
    const RECT& active = range.type == 1 ? startCaret : endCaret;
    target = POINT{active.left, active.bottom + page};
    keep = std::clamp(static_cast<int>(active.top - visible.top), 0, page);
  }
  target.y = std::clamp(static_cast<int>(target.y), 0, std::max(0, static_cast<int>(extent.cy) - 1));
  int pastLastLine = 0;
  view->FindBlockAtY(target.y, &pastLastLine, true);
  if (pastLastLine && !ctrl) {
    EndKey(view, key, count, shift, true);
    return;
  }
  PressForPage(view, *this, target, shift);
  if (keep < 0) {
    view->ScrollSelectionIntoViewAt(range.type != 1, 2, false);
    return;
  }
  const RECT& active = range.type == 1 ? startCaret : endCaret;
  const int lowest = std::max(0, static_cast<int>(extent.cy) - page);
  const int top = std::clamp(static_cast<int>(active.top - keep), 0, lowest);
  view->ScrollToPosition(POINT{visible.left, top});
}
