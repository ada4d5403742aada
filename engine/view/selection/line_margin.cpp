/*
 * The comparison is strict: with a left margin of 40 and the list at x 0, x 37 is in the margin
 * and 38 is not.
 */
#include "engine/view/selection/line_margin.h"

#include "engine/layout/items/view_item.h"
#include "engine/layout/lines/view_block_list.h"
#include "engine/view/view/corvel_view.h"

bool IsInLineMargin(CorvelView* view, const ViewBlockList* list, POINT point, const ViewItem* itemUnderPoint) {
  if (!list || list != view->GetBlockList()) return false;
  if (view->InLayoutMode() && itemUnderPoint && itemUnderPoint->type == kItemTable) return false;
  return point.x < view->GetLeftMarginAtLeast1() + list->AbsolutePos().x - 2;
}
