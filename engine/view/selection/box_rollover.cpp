/*
 * Draws a one-pixel frame straight onto the view's window and removes it by invalidating the
 * strips it covered, so that the next paint restores the page. ViewItemBox keeps which box has the
 * frame and shownOn_ the view it was drawn on; Show sets both, OnRolloverEnd clears both.
 */
#include "engine/view/selection/box_rollover.h"

#include "engine/layout/boxes/view_item_box.h"
#include "engine/view/commands/display_resources.h"
#include "engine/view/layers/layer_manager.h"
#include "engine/view/layers/layer_node.h"
#include "engine/view/selection/pointer_shapes.h"
#include "engine/view/view/corvel_view.h"
#include "foundation/drawing/dc32.h"
#include "platform/gdi/afxgdi.h"
#include "platform/win/input/cursor.h"

namespace {

constexpr int kMouseOverHighlight = 0;

// Page coordinates less the scroll position: scrolled down by 15, an outline from y 20 to 60 lies
// at 5 to 45, its bottom strip at 44 to 45.
void InvalidateOutlineEdges(CorvelView* view, const RECT& page) {
  if (!view || !view->m_hWnd) return;
  const POINT scroll = view->GetScrollPosition();
  const RECT r{page.left - scroll.x, page.top - scroll.y, page.right - scroll.x, page.bottom - scroll.y};
  const RECT edges[4] = {{r.left, r.top, r.right, r.top + 1},
                         {r.left, r.bottom - 1, r.right, r.bottom},
                         {r.left, r.top, r.left + 1, r.bottom},
                         {r.right - 1, r.top, r.right, r.bottom}};
  for (const RECT& edge : edges) view->InvalidateRect(&edge, TRUE);
}

}  // namespace

BoxRolloverTarget& BoxRollover() {
  static BoxRolloverTarget target;
  return target;
}

RECT BoxOutlineRect(ViewItemBox* box, CorvelView* view) {
  CorvelViewLayerManager* layers = view ? view->GetLayerManager() : nullptr;
  if (CVLMLayerNode* node = layers ? layers->FindNode(box->run) : nullptr) return node->GetRect();
  return box->GetBorderRect();
}

void BoxRolloverTarget::Show(ViewItemBox* box, POINT p, CorvelView* view) {
  ShowPointerShape(kCursorArrow);
  ViewItemBox* owner = ViewItemBox::OutlineOwner();
  if (owner == box && shownOn_ == view) return;
  // Comes before the preference is tested, so the old outline goes even when no new one may be
  // drawn.
  if (owner) OnRolloverEnd(p, shownOn_);
  const DisplayResources& resources = GetDisplayResources();
  if (!resources.highlightEnabled[kMouseOverHighlight] || !view->m_hWnd) return;
  CClientDC32 dc(view);
  view->PrepareDC32(&dc, nullptr);
  CPen pen(PS_SOLID, 1, resources.highlightColour[kMouseOverHighlight] & 0xFFFFFF);
  CPen* oldPen = dc.SelectObject(&pen);
  const RECT r = BoxOutlineRect(box, view);
  dc.MoveTo(r.left, r.top);
  // LineTo leaves out its end pixel and a RECT its right and bottom, so the 1 taken off keeps the
  // frame on the strips invalidated later.
  dc.LineTo(r.right - 1, r.top);
  dc.LineTo(r.right - 1, r.bottom - 1);
  dc.LineTo(r.left, r.bottom - 1);
  dc.LineTo(r.left, r.top);
  // The pen is destroyed before dc, so it must not still be selected.
  dc.SelectObject(oldPen);
  ViewItemBox::SetOutlineOwner(box);
  shownOn_ = view;
}

void BoxRolloverTarget::OnRolloverEnd(POINT, CorvelView* view) {
  ViewItemBox* owner = ViewItemBox::OutlineOwner();
  if (owner) InvalidateOutlineEdges(shownOn_ ? shownOn_ : view, BoxOutlineRect(owner, shownOn_ ? shownOn_ : view));
  ViewItemBox::SetOutlineOwner(nullptr);
  shownOn_ = nullptr;
}
