// The table's tool tips: strips along its edges and over the gaps between
// its cells, whose texts the view's tool-tip callback gives by identifier.
#include <algorithm>
#include <memory>
#include <vector>

#include "engine/layout/lines/layout_view_host.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/positions/run_pos.h"
#include "engine/model/runs/locked_region_set.h"
#include "engine/model/runs/run.h"
#include "engine/tables/decorators/table_decoration_host.h"
#include "engine/tables/decorators/table_decorator.h"
#include "engine/tables/items/table_tool_tip_spares.h"
#include "engine/tables/items/view_item_table.h"
#include "platform/afx/common_ctrls.h"
#include "platform/win/paint/rect.h"

namespace {

// The range runs from just before the run to just after it, so it takes in the whole element. Only
// the yes or no is wanted, hence the null list. Without queries, a run or locked objects the
// answer is no.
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

// GetGridOrigin answers in the coordinates of `rect`, so the offset of the grid within the table
// is added to the absolute position. With rect.left 20, grid.x 23 and abs.x 120 the result is 123.
POINT ViewItemTable::GridTopLeft() {
  RECT content{};
  POINT grid{}, captionAt{}, first{};
  GetGridOrigin(&content, &grid, &captionAt, &first);
  const POINT abs = AbsolutePos();
  return POINT{grid.x + abs.x - rect.left, grid.y + abs.y - rect.top};
}

void ViewItemTable::AddToolTip(int id, const RECT& r) {
  // A tool is recorded only once the control has taken it, so `tools_` lists what the control
  // holds and can later be used to move or delete it.
  if (!toolTip_->AddTool(toolOwner_, LPSTR_TEXTCALLBACKW, &r, static_cast<UINT_PTR>(id))) return;
  tools_.push_back({id, r});
}

void ViewItemTable::RefreshViewAfterLayout() {
  LayoutViewHost* view = View();
  if (!view || !run) return;
  // Only a table with no table around it asks for the repaint, so nested ones do not repeat it.
  // This comes before the checks below, which end the tool tip work but must not hold back the
  // repaint.
  if (view->InLayoutMode() && !run->FindAncestorWithTag(TAG_TABLE))
    view->InvalidateLogicalRect(RECT{-0x3FFFFFFF, -0x3FFFFFFF, 0x3FFFFFFF, 0x3FFFFFFF});
  TableDecorationHost* host = Services();
  if (!host || host->IsThumbnailView() || run->GetHostRun() != run) return;
  if (const TableDecorator* decorator = host->GetTableDecorator(); decorator && decorator->IsLayoutMode()) return;
  // When the view answers true it has put the update off, and the table keeps the tips it had.
  if (host->DeferToolTipUpdate(this)) return;
  // Strips are kept in client points, so the scroll position is subtracted: scrolled down by 10, a
  // strip sits 10 px higher.
  const POINT scroll = host->ScrollPosition();
  UpdateToolTips(host, -scroll.x, -scroll.y);
}

void ViewItemTable::UpdateToolTips(TableDecorationHost* view, int dx, int dy) {
  CWnd* owner = view ? view->GetToolTipOwner() : nullptr;
  if (!owner) return;
  // A control belongs to one owner window, so another owner means another control. Control, owner
  // and tool records are replaced together, because the records must describe that very control.
  if (!toolTip_ || toolOwner_ != owner) {
    TableToolTipSpare spare;
    if (TableToolTipSpares* spares = view->ToolTipSpares()) spare = spares->Take(owner);
    if (!spare.control) {
      spare.control = std::make_unique<CToolTipCtrl>();
      if (!spare.control->Create(owner)) return;
    }
    toolTip_ = std::move(spare.control);
    toolOwner_ = owner;
    tools_ = std::move(spare.tools);
  }

  std::vector<TableToolTipStrip> wanted;
  const LockedRegionQueries* locks = view->Locks();
  // A locked table loses its edge strips only. Its cells are tested one by one below, so an
  // unlocked cell keeps its gap strips.
  if (!IsLocked(locks, run)) {
    RECT bounds;
    GetAbsoluteRect(&bounds);
    const RECT inner{bounds.left + borders.left, bounds.top + borders.top, bounds.right - borders.right,
                     bounds.bottom - borders.bottom};
    wanted = TableEdgeToolTipStrips(Moved(bounds, dx, dy), Moved(inner, dx, dy), spacingX, spacingY);
  }
  lastGridOrigin_ = GridTopLeft();
  struct Walk {
    ViewItemTable* table;
    const LockedRegionQueries* locks;
    int dx, dy;
    std::vector<TableToolTipStrip>* wanted;
  } walk{this, locks, dx, dy, &wanted};
  ForEachCell(
      [](ViewItemTableCell* cell, const RECT& slot, int row, int column, int, int, void* user) {
        auto* w = static_cast<Walk*>(user);
        // A slot no cell fills still has its gaps.
        if (cell && IsLocked(w->locks, cell->run)) return 1;
        const ViewItemTable* table = w->table;
        // The number of strips gathered so far goes into the new identifiers. After three edge
        // strips the first gap is numbered from 3, and in a locked table, which has none, from 0.
        // A change in the number of strips therefore shows up as other identifiers.
        for (const TableToolTipStrip& strip :
             CellGapToolTipStrips(Moved(slot, w->dx, w->dy), column == 0, row == 0, table->spacingX, table->spacingY,
                                  static_cast<int>(w->wanted->size())))
          w->wanted->push_back(strip);
        return 1;
      },
      &walk);
  // A control kept from the table this one replaces holds these already
  // when the table did not change, and the same tools elsewhere when it
  // only moved: those are moved, not made again.
  const auto sameId = [](const TableToolTipStrip& a, const TableToolTipStrip& b) { return a.id == b.id; };
  // The four-iterator form also fails when the lengths differ, so indexing both vectors in the
  // loop is in range.
  if (std::equal(wanted.begin(), wanted.end(), tools_.begin(), tools_.end(), sameId)) {
    for (size_t i = 0; i < wanted.size(); ++i) {
      if (wanted[i] == tools_[i]) continue;
      tools_[i] = wanted[i];
      SetToolRect(tools_[i]);
    }
    return;
  }
  // The old tools go by their recorded identifiers before the records are cleared; after that
  // nothing could name them to the control.
  for (const TableToolTipStrip& tool : tools_) toolTip_->DelTool(toolOwner_, static_cast<UINT_PTR>(tool.id));
  tools_.clear();
  for (const TableToolTipStrip& strip : wanted) AddToolTip(strip.id, strip.rect);
}

void ViewItemTable::MoveToolTips(int dx, int dy) {
  if (!toolTip_ || (dx == 0 && dy == 0)) return;
  for (TableToolTipStrip& tool : tools_) {
    OffsetRect(&tool.rect, dx, dy);
    SetToolRect(tool);
  }
}

void ViewItemTable::SetToolRect(const TableToolTipStrip& tool) {
  TTTOOLINFOW info{};
  info.cbSize = sizeof(info);
  // The control finds a tool by its window and identifier together, so both must be the ones it
  // was added with. The message then changes the rectangle alone.
  info.hwnd = toolOwner_->m_hWnd;
  info.uId = static_cast<UINT_PTR>(tool.id);
  info.rect = tool.rect;
  toolTip_->SendMessage(TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&info));
}
