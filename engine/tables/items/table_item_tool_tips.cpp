// The table's tool tips: strips along its edges and over the gaps between
// its cells, whose texts the view's tool-tip callback gives by identifier.
#include "engine/layout/lines/layout_view_host.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/positions/run_pos.h"
#include "engine/model/runs/locked_region_set.h"
#include "engine/model/runs/run.h"
#include "engine/tables/decorators/table_decoration_host.h"
#include "engine/tables/decorators/table_decorator.h"
#include "engine/tables/items/view_item_table.h"
#include "platform/afx/common_ctrls.h"
#include "platform/win/paint/rect.h"

namespace {

bool IsLocked(const LockedRegionQueries* locks, Run* run) {
  if (!locks || !run || !locks->HasLockedObjects()) return false;
  const RunRange range(RunPos{run, kOffsetBefore}, RunPos{run, kOffsetAfter}, 0);
  return locks->CollectIntersecting(range, nullptr);
}

RECT Moved(RECT r, int dx, int dy) {
  OffsetRect(&r, dx, dy);
  return r;
}

}  // namespace

POINT ViewItemTable::GridTopLeft() {
  RECT content{};
  POINT grid{}, captionAt{}, first{};
  GetGridOrigin(&content, &grid, &captionAt, &first);
  const POINT abs = AbsolutePos();
  return POINT{grid.x + abs.x - rect.left, grid.y + abs.y - rect.top};
}

void ViewItemTable::AddToolTip(int id, const RECT& r) {
  if (!toolTip_->AddTool(toolOwner_, LPSTR_TEXTCALLBACKW, &r, static_cast<UINT_PTR>(id))) return;
  tools_.push_back({id, r});
}

void ViewItemTable::RefreshViewAfterLayout() {
  LayoutViewHost* view = View();
  if (!view || !run) return;
  if (view->InLayoutMode() && !run->FindAncestorWithTag(TAG_TABLE))
    view->InvalidateLogicalRect(RECT{-0x3FFFFFFF, -0x3FFFFFFF, 0x3FFFFFFF, 0x3FFFFFFF});
  TableDecorationHost* host = Services();
  if (!host || host->IsThumbnailView() || run->GetHostRun() != run) return;
  if (const TableDecorator* decorator = host->GetTableDecorator(); decorator && decorator->IsLayoutMode()) return;
  if (host->DeferToolTipUpdate(this)) return;
  const POINT scroll = host->ScrollPosition();
  UpdateToolTips(host, -scroll.x, -scroll.y);
}

void ViewItemTable::UpdateToolTips(TableDecorationHost* view, int dx, int dy) {
  CWnd* owner = view ? view->GetToolTipOwner() : nullptr;
  if (!owner) return;
  if (!toolTip_ || toolOwner_ != owner) {
    auto control = std::make_unique<CToolTipCtrl>();
    if (!control->Create(owner)) return;
    toolTip_ = std::move(control);
    toolOwner_ = owner;
    tools_.clear();
  }
  for (const TableToolTipStrip& tool : tools_) toolTip_->DelTool(toolOwner_, static_cast<UINT_PTR>(tool.id));
  tools_.clear();

  const LockedRegionQueries* locks = view->Locks();
  if (!IsLocked(locks, run)) {
    RECT bounds;
    GetAbsoluteRect(&bounds);
    const RECT inner{bounds.left + borders.left, bounds.top + borders.top, bounds.right - borders.right,
                     bounds.bottom - borders.bottom};
    for (const TableToolTipStrip& strip :
         TableEdgeToolTipStrips(Moved(bounds, dx, dy), Moved(inner, dx, dy), spacingX, spacingY))
      AddToolTip(strip.id, strip.rect);
  }
  lastGridOrigin_ = GridTopLeft();
  struct Walk {
    ViewItemTable* table;
    const LockedRegionQueries* locks;
    int dx, dy;
  } walk{this, locks, dx, dy};
  ForEachCell(
      [](ViewItemTableCell* cell, const RECT& slot, int row, int column, int, int, void* user) {
        auto* w = static_cast<Walk*>(user);
        // A slot no cell fills still has its gaps.
        if (cell && IsLocked(w->locks, cell->run)) return 1;
        ViewItemTable* table = w->table;
        for (const TableToolTipStrip& strip :
             CellGapToolTipStrips(Moved(slot, w->dx, w->dy), column == 0, row == 0, table->spacingX, table->spacingY,
                                  static_cast<int>(table->tools_.size())))
          table->AddToolTip(strip.id, strip.rect);
        return 1;
      },
      &walk);
}

void ViewItemTable::MoveToolTips(int dx, int dy) {
  if (!toolTip_ || (dx == 0 && dy == 0)) return;
  for (TableToolTipStrip& tool : tools_) {
    OffsetRect(&tool.rect, dx, dy);
    TTTOOLINFOW info{};
    info.cbSize = sizeof(info);
    info.hwnd = toolOwner_->m_hWnd;
    info.uId = static_cast<UINT_PTR>(tool.id);
    info.rect = tool.rect;
    toolTip_->SendMessage(TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&info));
  }
}
