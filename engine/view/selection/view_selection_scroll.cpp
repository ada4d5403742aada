// Scrolling the selection's active end into view, with the page's margins
// around it.
#include "engine/document/core/corvel_doc.h"
#include "engine/layout/items/view_item.h"
#include "engine/view/layers/layer_manager.h"
#include "engine/view/selection/view_selection_controller.h"
#include "engine/view/view/corvel_view.h"

namespace {

// Works out the smallest useful scroll for the selection. ScrollIntoView first drops the cases
// that must not move the page, then, unless forced, stops if enough already shows within this
// inset. Otherwise it picks one corner of the active end as target and adjusts each axis on its
// own.
constexpr int kVisibleInset = 5;

bool PointIn(POINT p, const RECT& r) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

bool RectsMeetHalfOpen(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace

void ViewSelectionController::ScrollIntoView(CorvelView* view, bool force, bool center) {
  if (!IsValid() || noAutoScroll) return;
  CorvelDoc* doc = view->GetCorvelDocument();
  if (!doc || doc->IsScriptUIDocument()) return;
  int primaryFlag = 0;
  if (CorvelViewLayerManager* layers = view->GetLayerManager()) {
    layers->GetPrimarySelection(&primaryFlag);
    // A selected layer is handled apart from the text selection, so even force does not scroll
    // here.
    if (primaryFlag) return;
  }
  if (range.QuerySelectedObject(0)) return;
  // Layout mode selects whole tables: the page does not jump to them.
  if (view->InLayoutMode())
    if (ViewItem* object = GetSelectedObjectItem(); object && object->type == kItemTable) return;
  RECT visible;
  view->GetVisibleRect(&visible);
  const POINT topLeft{startCaret.left, startCaret.top};
  const POINT bottomRight{endCaret.right, endCaret.bottom};
  if (!force) {
    const RECT inset{visible.left + kVisibleInset, visible.top + kVisibleInset, visible.right - kVisibleInset,
                     visible.bottom - kVisibleInset};
    const RECT spanned{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
    if (PointIn(topLeft, inset) || PointIn(bottomRight, inset) || RectsMeetHalfOpen(spanned, inset)) return;
  }
  const int height = visible.bottom - visible.top;
  const int width = visible.right - visible.left;
  POINT target;
  // With type 1 the start is the active end; otherwise it is the end, taken at its bottom.
  if (isRange) {
    if (range.type == 1)
      target = topLeft;
    else
      target = POINT{unit == 2 ? startCaret.left : endCaret.right, endCaret.bottom};
  } else if (startCaret.top < visible.top || startCaret.bottom - startCaret.top >= height) {
    // A caret above the view, or one as tall as the view, is aimed at by its top.
    target = topLeft;
  } else {
    target = POINT{startCaret.left, startCaret.bottom};
  }
  int left = 0, top = 0, right = 0, bottom = 0;
  view->GetPageMargins(&left, &top, &right, &bottom);
  POINT scroll = view->GetScrollPosition();
  const bool targetShows = PointIn(target, visible);
  if (target.y <= top) {
    scroll.y = 0;
  } else if (!targetShows && target.y < visible.top) {
    // With a top margin of 10, a height of 600 and a target at 1000, centring gives 1000 - 10 -
    // 300 = 690.
    scroll.y = target.y - top - (center ? height / 2 : 0);
  } else if (!targetShows && target.y > visible.bottom) {
    // Leaves the bottom margin below the target: 2000 + 10 - 600 = 1410.
    scroll.y = target.y + bottom - height + (center ? height / 2 : 0);
  }
  // Within twice the left margin, the page goes fully left.
  if (target.x - left <= left) {
    scroll.x = 0;
  } else if (!targetShows && target.x < visible.left) {
    scroll.x = target.x - left;
  } else if (!targetShows && target.x > visible.right) {
    scroll.x = target.x + right - width;
  }
  view->ScrollToPosition(scroll);
}
