// Lookups the view's painting, selection and drawing tools lean on: the
// laid-out block at a page y (laying out more on request), the left margin
// of the line-margin test, and where a drawing tool's point may go.
#include <algorithm>

#include "engine/layout/lines/view_block_list.h"
#include "engine/layout/styles/layout_role.h"
#include "engine/model/runs/run.h"
#include "engine/tables/items/table_geometry.h"
#include "engine/view/layers/layer_manager.h"
#include "engine/view/services/view_services.h"
#include "engine/view/view/corvel_view.h"
#include "foundation/drawing/dc32.h"
#include "platform/win/input/window_input.h"

namespace {

// The alternative rendering lays out what NOSCRIPT holds, as a page
// without scripts would show it: the layout's own switch for that.
constexpr DWORD kAltRenderFlag = kShowNoscript;

// The bottom of the page content a drawing tool may start in.
constexpr int kDrawingAreaBottom = 32000;
// The tracking mode that draws a layout table.
constexpr int kDrawLayoutTableMode = 8;

}  // namespace

int CorvelView::FindBlockAtY(int y, int* pastEnd, bool layOutMore) {
  if (pastEnd) *pastEnd = 0;
  const int last = blockList_->cursor;
  if (last < 0) return -1;
  const int listY = y - blockList_->AbsolutePos().y;
  if (listY < blockList_->Block(0)->bounds.bottom) return 0;
  if (listY >= blockList_->Block(last)->bounds.bottom) {
    if (blockList_->complete) {
      if (pastEnd) *pastEnd = 1;
      return last;
    }
    if (!layOutMore) return last;
    CClientDC32 dc(this);
    PrepareDC32(&dc, nullptr);
    LayoutUntilInNestedWalkMode(&dc, listY);
    return FindBlockAtY(y, pastEnd, false);
  }
  // The laid-out blocks tile the height: the search always ends in one.
  int low = 1;
  int high = last;
  while (low <= high) {
    const int probe = high - (high - low) / 2;
    const ViewBlock* block = blockList_->Block(probe);
    if (listY >= block->bounds.bottom)
      low = probe + 1;
    else if (listY >= block->bounds.top)
      return probe;
    else
      high = probe - 1;
  }
  return std::clamp(low, 0, last);
}

int CorvelView::LayoutUntilInNestedWalkMode(CDC32* dc, int y) {
  NestedWalkModeScope walk(1);
  return LayoutUntil(dc, y);
}

int CorvelView::GetRenderFlags() {
  const bool show = showInvisibleElements_ && !hideAllVisualAids_;
  DWORD flags = ViewInvisiblesMask(show);
  if (useAltRenderFlag_) flags |= kAltRenderFlag;
  return static_cast<int>(flags);
}

int CorvelView::GetLeftMarginAtLeast1() {
  int left = 0, top = 0, right = 0, bottom = 0;
  GetPageMargins(&left, &top, &right, &bottom);
  return std::max(left, 1);
}

void CorvelView::ConstrainDrawingPoint(POINT* point, const TableGeometry* table) {
  const bool banding = IsTrackFrameDrawn();
  if (!banding && table) table->ClampToInterior(*point);
  if ((::GetKeyState(VK_MENU) & 0x8000) == 0) {
    SnapRubberBandPoint(table, point, trackingMode_);
    if (!banding && table) table->ClampToInterior(*point);
  }
  if (table) {
    table->ConstrainPoint(*point, true, true);
    return;
  }
  const POINT origin = blockList_->AbsolutePos();
  const RECT content{origin.x, origin.y, origin.x + blockList_->contentWidth, kDrawingAreaBottom};
  if (point->x >= content.left && point->x < content.right && point->y >= content.top && point->y < content.bottom) {
    layers_->Obstacles().container = content;
    if (trackingMode_ == kDrawLayoutTableMode) *point = POINT{content.left, content.top};
  }
  int left = 0, top = 0, right = 0, bottom = 0;
  GetPageMargins(&left, &top, &right, &bottom);
  point->x = std::max<LONG>(point->x, left);
  point->y = std::max<LONG>(point->y, top);
}
