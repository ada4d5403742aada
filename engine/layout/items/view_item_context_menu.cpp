// The context menu that text and the containers (tables, data grids, float
// boxes) share: what the mouse is over decides between the table's, the
// form's and the text's.
#include <vector>

#include "engine/layout/boxes/view_item_box.h"
#include "engine/layout/items/view_item.h"
#include "engine/layout/lines/view_block_list.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/locked_region_set.h"
#include "engine/model/runs/run.h"

namespace {

constexpr const char16_t* kTableContextMenu = u"TLTableContext";

bool MenuExists(const ContextMenuQuery& query, const char16_t* name) {
  return query.menuExists && query.menuExists(name);
}

bool PositionLocked(const LockedRegionQueries* locks, Run* run, int offset) {
  return locks && locks->RangeMeetsLockedRegion(RunRange(RunPos{run, offset}, RunPos{run, offset}, 0));
}

}  // namespace

const char16_t* ViewItem::ChooseTextContextMenu(const ContextMenuQuery& query, int tableFirst) {
  ViewItemBox* root = box ? box->FindRoot() : nullptr;
  const ViewBlockList* list = root && root->IsRoot() ? static_cast<ViewItemBoxRoot*>(root)->list : nullptr;
  // 1. A cell selection: the table's menu first when asked; else when the
  // selection spans cells of a table whose inside meets a locked region.
  if (query.cellSelection) {
    if (tableFirst) {
      if (MenuExists(query, kTableContextMenu)) return kTableContextMenu;
    } else if (query.bothCellEnds && list && list->layoutCell && run) {
      Run* table = run->IsTagged() && run->tag == TAG_TABLE ? run : run->FindAncestorWithTag(TAG_TABLE);
      const bool free = table && !PositionLocked(query.locks, table, kOffsetInsideStart) &&
                        !PositionLocked(query.locks, table, kOffsetInsideEnd);
      if (!free && MenuExists(query, kTableContextMenu)) return kTableContextMenu;
    }
  }
  // 2. Near a form's border.
  if (root && root->FindBoxAt(query.point, std::vector<int>{TAG_FORM}, 3, false, false)) return u"TLFormContext";
  // 3. The text's, unless its run lies in a locked region.
  if (!run) return u"TLTextContext";
  const bool container = run->IsContainer();
  const RunRange inside(RunPos{run, container ? kOffsetInsideStart : kOffsetBefore},
                        RunPos{run, container ? kOffsetInsideEnd : kOffsetAfter}, 0);
  return query.locks && query.locks->RangeMeetsLockedRegion(inside) ? nullptr : u"TLTextContext";
}

const char16_t* ViewItem::GetTextContextMenu(const ContextMenuQuery& query) {
  // An object's own menu is for the object selected whole.
  return IsObject() ? ChooseTextContextMenu(query, 0) : GetContextMenu(query);
}

bool ViewItem::RepressForMenu(const POINT& pt) {
  RECT r;
  GetAbsoluteRect(&r);
  return pt.x < r.left || pt.x >= r.right || pt.y < r.top || pt.y >= r.bottom;
}
