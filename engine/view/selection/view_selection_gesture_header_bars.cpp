// A press on a table's header bar: a label under the point keeps the
// region tabs below the bar from taking it, and the bar itself selects its
// column or table (opening the label's menu); a press on a layout table's
// tab selects the table and lets the table follow the pointer.
#include "engine/edit/tables/table_grid_model.h"
#include "engine/tables/decorators/table_header_bar.h"
#include "engine/tables/items/table_geometry.h"
#include "engine/tables/items/view_item_table.h"
#include "engine/view/selection/view_selection_gesture_steps.h"
#include "engine/view/view/corvel_view.h"
#include "engine/view/view/tables/view_table_decorations.h"
#include "foundation/drawing/dc32.h"
#include "platform/win/input/window_input.h"

namespace {

// What a bar is hit-tested with: its table's geometry and grid.
struct HeaderBarParts {
  TableGeometry* geometry = nullptr;
  TableGridModel model;
};

bool ReadHeaderBarParts(ViewTableDecorations& decorations, const TableHeaderBar& bar, HeaderBarParts& parts) {
  parts.geometry = decorations.FindTableGeometry(bar.tableRun);
  parts.model.Init(nullptr, true);
  return parts.geometry && bar.tableRun && parts.model.BuildFromTable(bar.tableRun);
}

// The view holds the mouse for the press, and a bar answers only while
// nothing tracks it: the bars are asked with the capture lifted, which
// comes back unless the press ends without it.
class HeaderBarCaptureLift {
 public:
  explicit HeaderBarCaptureLift(CorvelView* view) : view_(view), held_(::GetCapture() == view->m_hWnd) {
    if (held_) ::ReleaseCapture();
  }
  ~HeaderBarCaptureLift() {
    if (held_ && restore_) view_->SetCapture();
  }
  HeaderBarCaptureLift(const HeaderBarCaptureLift&) = delete;
  HeaderBarCaptureLift& operator=(const HeaderBarCaptureLift&) = delete;
  void Release() { restore_ = false; }

 private:
  CorvelView* view_;
  bool held_;
  bool restore_ = true;
};

}  // namespace

namespace gesture_steps {

bool HeaderBarLabelAt(CorvelView* view, POINT point) {
  ViewTableDecorations* decorations = view->GetTableDecorations();
  if (!decorations) return false;
  HeaderBarCaptureLift lift(view);
  CClientDC32 dc(view);
  view->PrepareDC32(&dc, nullptr);
  for (TableHeaderBar* bar : decorations->HeaderBars()) {
    HeaderBarParts parts;
    if (!ReadHeaderBarParts(*decorations, *bar, parts)) continue;
    int item = 0;
    if (bar->PointOnLabel(point, *parts.geometry, parts.model, &dc, *decorations, &item)) return true;
  }
  return false;
}

bool PressOnHeaderBar(CorvelView* view, POINT point) {
  ViewTableDecorations* decorations = view->GetTableDecorations();
  if (!decorations) return false;
  HeaderBarCaptureLift lift(view);
  for (TableHeaderBar* bar : decorations->HeaderBars()) {
    HeaderBarParts parts;
    if (!ReadHeaderBarParts(*decorations, *bar, parts)) continue;
    int item = 0;
    if (!bar->HandleClick(point, *parts.geometry, parts.model, *decorations, &item)) continue;
    lift.Release();
    if (bar->tabPressed) {
      // The tab moves the whole table, which takes the mouse.
      decorations->SelectRunAsObject(bar->tableRun);
      if (bar->table && OfferGestureTo(view, bar->table, point, true)) return true;
    }
    if (::GetCapture() == view->m_hWnd) ::ReleaseCapture();
    return true;
  }
  return false;
}

}  // namespace gesture_steps
