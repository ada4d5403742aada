// The header bar under the pointer: the hot label and the column or table
// highlight that goes with it, presses that select the column or the table
// and open its menu, and the menus themselves.
#include "engine/edit/tables/table_grid_model.h"
#include "engine/layout/items/view_item_interaction.h"
#include "engine/tables/cells/table_state.h"
#include "engine/tables/decorators/table_decoration_host.h"
#include "engine/tables/decorators/table_decorator_normal.h"
#include "engine/tables/decorators/table_header_bar.h"
#include "engine/tables/items/table_geometry.h"
#include "engine/tables/items/view_item_table.h"
#include "foundation/drawing/dc32.h"
#include "platform/menu/menu.h"
#include "platform/win/paint/rect.h"

namespace {

// The grid model of the TABLE run; false when it cannot be read.
bool BuildHeaderModel(Run* tableRun, TableGridModel& model) {
  model.Init(nullptr, true);
  return tableRun && model.BuildFromTable(tableRun);
}

// The cast holds only because IsNormalMode is tested first. A missing decorator or one in another
// mode gives null, so callers must test the result.
TableDecoratorNormal* NormalDecoratorOf(TableDecorationHost& view) {
  TableDecorator* decorator = view.GetTableDecorator();
  return decorator && decorator->IsNormalMode() ? static_cast<TableDecoratorNormal*>(decorator) : nullptr;
}

// Label font and baseline alignment for the time of a drawing.
class LabelDrawing {
 public:
  explicit LabelDrawing(CDC32* dc) : dc_(dc) {
    oldFont_ = dc_->SelectObject(HeaderLabelFont());
    oldAlign_ = dc_->SetTextAlign(TA_BASELINE | TA_LEFT);
    oldMode_ = dc_->SetBkMode(TRANSPARENT);
  }
  // Puts the three settings back in reverse order. It has to run while the DC is still held, so
  // callers that release the DC keep this object in an inner block that ends before
  // ReleaseClientDC.
  ~LabelDrawing() {
    dc_->SetBkMode(oldMode_);
    dc_->SetTextAlign(oldAlign_);
    dc_->SelectObject(oldFont_);
  }
  LabelDrawing(const LabelDrawing&) = delete;
  LabelDrawing& operator=(const LabelDrawing&) = delete;

 private:
  CDC32* dc_;
  CFont* oldFont_;
  UINT oldAlign_;
  int oldMode_;
};

}  // namespace

bool TableHeaderBar::HitTestEdge(POINT p, TableDecorationHost& view) const {
  return !view.IsMouseTracking() && PointInBar(p);
}

// Works in stages, and each can end the call: the tab only gets the cursor, and a point on no item
// changes nothing. hotItem is set last, so after an early return the earlier label still counts as
// hot.
void TableHeaderBar::ShowRollover(POINT p, TableDecorationHost& view) {
  const RECT tab = GetTabRect();
  const bool overTab = showTab && PtInRect(&tab, p);
  if (!view.IsMouseTracking() && (overTab || PointInBar(p))) view.SetCursor(kCursorArrow);
  if (overTab) return;
  TableGeometry* geometry = view.FindTableGeometry(tableRun);
  if (!geometry) return;
  TableGridModel model;
  // A null grid is allowed: LabelOf then works from the band's pixel width instead of the table's
  // written widths.
  const TableGridModel* grid = BuildHeaderModel(tableRun, model) ? &model : nullptr;
  const int item = HeaderItemAt(p, *geometry);
  if (item == kHeaderItemNone) return;
  CDC32* dc = view.GetClientDC();
  if (!dc) return;
  {
    LabelDrawing drawing(dc);
    if (hotItem != kHeaderItemNone && hotItem != item) {
      // Bars drawn before this one keep what they show.
      for (TableHeaderBar* bar : view.HeaderBars()) {
        if (bar == this) break;
        bar->ExcludeFromClip(dc);
      }
      // The whole lane is repainted, not just the old column's band, because a hot label is drawn
      // even when it is wider than its band.
      view.InvalidateViewRect(hotItem == kHeaderItemTable ? GetTableLane() : GetColumnLane());
      hotItem = kHeaderItemNone;
    }
    DrawItemLabel(dc, LabelOf(item, *geometry, grid), kLabelHot, view.LayoutGroupColour());
  }
  view.ReleaseClientDC(dc);
  if (TableDecoratorNormal* decorator = NormalDecoratorOf(view); decorator && table) {
    // Row -1 with a column index marks the whole column rather than one cell. HideRollover must
    // pass the same pair.
    decorator->SetRollover(-1, item);
    decorator->OnRollover(p, view, *table, 1);
  }
  hotItem = item;
}

// Goes by hotItem and ignores the point. hotItem is cleared only after the highlight has been
// redrawn, since the lane and the mark are both found through it.
void TableHeaderBar::HideRollover(POINT, TableDecorationHost& view) {
  if (hotItem == kHeaderItemNone || !view.FindTableGeometry(tableRun)) return;
  view.InvalidateViewRect(hotItem == kHeaderItemTable ? GetTableLane() : GetColumnLane());
  if (TableDecoratorNormal* decorator = NormalDecoratorOf(view); decorator && table) {
    decorator->SetRollover(-1, hotItem);
    decorator->RedrawHighlight(view, *table);
  }
  hotItem = kHeaderItemNone;
  if (LayoutMode() && table) view.RedrawRegionOutlines(table->ownerList);
}

// Has two results: item names the lane item under the point even when the return is false, while
// true means the point is inside the label box itself. A point at the far end of the table lane
// gives false with kHeaderItemTable.
bool TableHeaderBar::PointOnLabel(POINT p, const TableGeometry& geometry, const TableGridModel& model, CDC32* dc,
                                  TableDecorationHost& view, int* item) {
  *item = kHeaderItemNone;
  const RECT bar{barRect.left, barRect.top, RightEdge(), barRect.bottom};
  if (view.IsMouseTracking() || !showBar || !PtInRect(&bar, p)) return false;
  const int at = HeaderItemAt(p, geometry);
  if (at == kHeaderItemNone) return false;
  *item = at;
  // The label font must be selected before LabelBox, which measures the text with whatever font
  // the DC holds.
  LabelDrawing drawing(dc);
  const RECT box = LabelBox(dc, LabelOf(at, geometry, &model));
  return PtInRect(&box, p);
}

// Returns true when the press was taken, even if no menu opens. A press on the tab also returns
// true, but leaves item at kHeaderItemNone and sets tabPressed instead.
bool TableHeaderBar::HandleClick(POINT p, const TableGeometry& geometry, const TableGridModel& model,
                                 TableDecorationHost& view, int* item) {
  *item = kHeaderItemNone;
  if (view.IsMouseTracking()) return false;
  tabPressed = 0;
  const RECT tab = GetTabRect();
  if (showTab && PtInRect(&tab, p)) {
    tabPressed = 1;
    return true;
  }
  const RECT bar{barRect.left, barRect.top, RightEdge(), barRect.bottom};
  if (!showBar || !PtInRect(&bar, p)) return false;
  const int at = HeaderItemAt(p, geometry);
  if (at == kHeaderItemNone) return false;
  *item = at;
  const ItemLabel label = LabelOf(at, geometry, &model);

  bool columnSelected = false;
  if (standardMode && at >= 0) {
    // Looks for the first row with a cell that starts in this column. If row 0 has one cell
    // spanning columns 0 and 1, a press on column 1 passes over it and tries row 1.
    for (unsigned r = 0; r < model.rowCount; ++r) {
      const TableGridCell* cell = model.CellAt(static_cast<unsigned>(at), r);
      if (!cell || cell->column != static_cast<unsigned>(at)) continue;
      view.SelectRunAsObject(cell->cellRun);
      if (TableState* state = view.SelectedTableState()) {
        state->SelectColumn(at, 1);
        view.DrawTableSelection(state);
        columnSelected = true;
      }
      // Only that first cell is tried. Without a table state columnSelected stays false, and the
      // whole table is selected below.
      break;
    }
  }
  if (!columnSelected) view.SelectRunAsObject(tableRun);

  CDC32* dc = view.GetClientDC();
  if (!dc) return true;
  bool onLabel = false;
  RECT box{0, 0, 0, 0};
  {
    LabelDrawing drawing(dc);
    box = LabelBox(dc, label);
    onLabel = PtInRect(&box, p) != 0;
    if (onLabel) DrawItemLabel(dc, label, kLabelPressed, view.LayoutGroupColour());
  }
  // The DC is given back before the menu opens, because TrackPopupMenu does not return until the
  // menu closes.
  view.ReleaseClientDC(dc);
  if (!onLabel) return true;
  // menuItem makes Draw paint this label pressed if the bar repaints while the menu is open.
  // ShowContextMenu takes its item from the view, so that must be set before the call too.
  menuItem = at;
  view.SetCurrentHeaderItem(at);
  // With barRect.bottom at 127 and lanes 13 high, y is 126, or 113 for the table label of a bar
  // above its table.
  POINT at_menu{box.left, barRect.bottom - 1};
  // The menu keeps clear of the lane on the far side.
  if ((at == kHeaderItemTable && barAbove) || (at != kHeaderItemTable && !barAbove)) at_menu.y -= kHeaderLaneHeight;
  ShowContextMenu(view.ViewToScreen(at_menu), view);
  // No label stays pressed once the menu is gone.
  menuItem = kHeaderItemNone;
  return true;
}

void TableHeaderBar::ShowContextMenu(POINT screenPoint, TableDecorationHost& view) {
  const int item = view.GetCurrentHeaderItem();
  if (item == kHeaderItemNone) return;
  const char16_t* name = nullptr;
  if (item == kHeaderItemTable)
    name = standardMode ? u"TLTableHeaderStandardTableContext" : u"TLTableHeaderLayoutTableContext";
  else
    name = standardMode ? u"TLTableHeaderStandardColumnContext" : u"TLTableHeaderLayoutColumnContext";
  HMENU menu = view.FindScriptMenu(CString(name));
  // The script menu is a container whose first entry is the popup to show. If either is missing,
  // no menu opens.
  HMENU popup = menu ? GetSubMenu(menu, 0) : nullptr;
  if (!popup) return;
  // No return flag is passed, so the chosen command reaches the main window as a message and not
  // this method.
  TrackPopupMenu(popup, TPM_RIGHTBUTTON, screenPoint.x, screenPoint.y, 0, view.MainWindow(), nullptr);
}
