/*
 * Answers what tables ask of their decoration host by passing it on to the editing view, often
 * with a null check or a change of coordinates. Header bars live in the ordered collection bars_,
 * while the rollover target holds plain pointers to a bar or a table and has to be told before
 * either goes. Registering, removing and destroying therefore clear the rollover first and change
 * the bars second. Geometries are kept by the view and gathered here by walking the document's
 * tables.
 */
#include "engine/view/view/tables/view_table_decorations.h"

#include <algorithm>

#include "engine/document/core/corvel_doc.h"
#include "engine/layout/items/view_item.h"
#include "engine/layout/lines/view_block_list.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "engine/tables/cells/table_state.h"
#include "engine/tables/decorators/table_header_bar.h"
#include "engine/tables/decorators/table_outline_drawing.h"
#include "engine/tables/items/table_geometry.h"
#include "engine/tables/items/view_item_table.h"
#include "engine/tables/items/view_item_table_cell.h"
#include "engine/tables/outlines/outline_collection.h"
#include "engine/view/selection/point_location.h"
#include "engine/view/selection/pointer_shapes.h"
#include "engine/view/selection/view_gesture_services.h"
#include "engine/view/services/view_services.h"
#include "engine/view/view/corvel_view.h"
#include "foundation/drawing/dc32.h"
#include "platform/afx/win_app.h"
#include "platform/win/input/cursor.h"
#include "platform/win/input/window_input.h"
#include "platform/win/system/message_beep.h"

namespace {

// Adds a table before those nested in its cells, which gives document order. The run passed in
// must not be null.
void CollectDecoratedTables(Run* run, std::vector<Run*>& out) {
  for (Run* child = run->FirstChildRaw(); child; child = child->NextRaw()) {
    if (!child->IsContainer()) continue;
    if (child->tag == TAG_TABLE) out.push_back(child);
    CollectDecoratedTables(child, out);
  }
}

}  // namespace

// At most one of bar_ and table_ is set: any other target's feedback ends before the new one is
// stored. The same bar again skips that and only gets the new point.
void TableRolloverTarget::ShowBar(TableHeaderBar* bar, POINT p) {
  if (bar_ != bar || table_) OnRolloverEnd(p, nullptr);
  bar_ = bar;
  bar->ShowRollover(p, host_);
}

void TableRolloverTarget::ShowTable(ViewItemTable* table, POINT p) {
  if (table_ != table || bar_) OnRolloverEnd(p, nullptr);
  table_ = table;
  table->ShowRollover(p);
}

// Both pointers are cleared, so a second call does nothing. The view argument is not used, which
// is why the Show methods can pass null.
void TableRolloverTarget::OnRolloverEnd(POINT p, CorvelView*) {
  if (bar_) bar_->HideRollover(p, host_);
  if (table_) table_->HideRollover(p);
  bar_ = nullptr;
  table_ = nullptr;
}

// Drops the pointers without hiding anything, as the item is being destroyed. It reads
// bar_->table, so it has to run while the bar still exists.
void TableRolloverTarget::ForgetTable(const ViewItemTable* table) {
  if (table_ == table) table_ = nullptr;
  if (bar_ && bar_->table == table) bar_ = nullptr;
}

void TableRolloverTarget::ForgetBarOf(const Run* tableRun) {
  if (bar_ && bar_->tableRun == tableRun) bar_ = nullptr;
}

// Both brushes are made up front, so PatternBrush only has to pick one when the view's mode
// changes.
ViewTableDecorations::ViewTableDecorations(CorvelView& view) : view_(view), headerItem_(kHeaderItemNone) {
  MakeTableOutlineBrush(false, &normalPatternBitmap_, &normalPattern_);
  MakeTableOutlineBrush(true, &layoutPatternBitmap_, &layoutPattern_);
}

ViewTableDecorations::~ViewTableDecorations() = default;

// Reading clears the request, so one request gives the focus once. Null means that no cell is
// waiting.
ViewItemTableCell* ViewTableDecorations::TakeDeferredFocus() {
  ViewItemTableCell* cell = deferredFocus_;
  deferredFocus_ = nullptr;
  return cell;
}

// A geometry is made only when create is set and there is a run. The view gets the new object
// under that run; nothing here deletes it.
TableGeometry* ViewTableDecorations::GetTableGeometry(const Run* tableRun, bool create) {
  if (TableGeometry* kept = view_.GetTableGeometry(tableRun)) return kept;
  if (!create || !tableRun) return nullptr;
  auto* geometry = new TableGeometry();
  view_.SetTableGeometry(geometry, tableRun);
  return geometry;
}

std::vector<TableHeaderBar*> ViewTableDecorations::HeaderBars() { return bars_.Bars(); }

// Takes over the bar. The rollover lets go of the table's old bar first, because Add destroys it
// when it puts the new one in its place.
void ViewTableDecorations::RegisterHeaderBar(std::unique_ptr<TableHeaderBar> bar) {
  if (!bar) return;
  bar->SetShowBar(view_.ShowsTableWidths());
  CorvelDoc* doc = view_.GetCorvelDocument();
  rollover_.ForgetBarOf(bar->tableRun);
  // A table drawn in a paint makes its bar anew. The paint draws the bars
  // after the page, so the old bar's part within it is drawn over there;
  // only the rest waits for another paint.
  replacingBar_ = true;
  // Without a document the root is null, and a bar for a new table then goes to the end of the
  // collection.
  bars_.Add(std::move(bar), doc ? doc->GetRootRun() : nullptr, *this);
  replacingBar_ = false;
}

// The run is enough to find the bar, and the rollover must forget it before Remove destroys it.
void ViewTableDecorations::RemoveHeaderBar(const Run* tableRun) {
  rollover_.ForgetBarOf(tableRun);
  bars_.Remove(tableRun, *this);
}

TableDecorator* ViewTableDecorations::GetTableDecorator() { return view_.GetTableDecorator(); }

// Tables that have no geometry yet are left out, so the result can be shorter than the list of
// tables and indices need not match.
std::vector<TableGeometry*> ViewTableDecorations::AllTableGeometries() {
  std::vector<TableGeometry*> all;
  CorvelDoc* doc = view_.GetCorvelDocument();
  if (!doc || !view_.HasTableGeometryMap()) return all;
  std::vector<Run*> tables;
  CollectDecoratedTables(doc->GetRootRun(), tables);
  for (Run* table : tables)
    if (TableGeometry* geometry = view_.GetTableGeometry(table)) all.push_back(geometry);
  return all;
}

// The caller holds the DC until it hands it back to ReleaseClientDC, which deletes it.
CDC32* ViewTableDecorations::GetClientDC() {
  auto* dc = new CClientDC32(&view_);
  view_.PrepareDC32(dc, nullptr);
  return dc;
}

void ViewTableDecorations::ReleaseClientDC(CDC32* dc) { delete dc; }

// The flag is set only during the Add call in RegisterHeaderBar, so other callers get the plain
// invalidation.
void ViewTableDecorations::InvalidateViewRect(const RECT& r) {
  if (replacingBar_)
    view_.InvalidateLogicalRectOutsidePaint(r);
  else
    view_.InvalidateLogicalRect(r);
}

void ViewTableDecorations::UpdateNow() {
  if (view_.m_hWnd) view_.UpdateWindow();
}

bool ViewTableDecorations::HasWindow() { return view_.m_hWnd != nullptr; }

CBrush* ViewTableDecorations::PatternBrush() { return view_.InLayoutMode() ? &layoutPattern_ : &normalPattern_; }

// With the list at (0, 20) and an extent of 800 by 600, the result is {0, 20, 800, 620}. Without a
// list the origin is (0, 0).
RECT ViewTableDecorations::PageRect() {
  const ViewBlockList* list = view_.GetBlockList();
  const POINT origin = list ? list->AbsolutePos() : POINT{0, 0};
  const SIZE extent = view_.GetDocExtent();
  return RECT{origin.x, origin.y, origin.x + extent.cx, origin.y + extent.cy};
}

// The RECT carries four margin widths, not corners: right and bottom are distances, not
// coordinates.
RECT ViewTableDecorations::PageMargins() {
  int left = 0, top = 0, right = 0, bottom = 0;
  view_.GetPageMargins(&left, &top, &right, &bottom);
  return RECT{left, top, right, bottom};
}

RECT ViewTableDecorations::ClientRectInView() {
  RECT visible{0, 0, 0, 0};
  view_.GetVisibleRect(&visible);
  return visible;
}

bool ViewTableDecorations::IsMouseTracking() { return ViewTrackingMode() != 0 || ::GetCapture() == view_.m_hWnd; }

// The high bit tells that the key is down. A toggled but released Caps Lock gives 1, which the
// mask turns into 0.
bool ViewTableDecorations::IsKeyDown(int virtualKey) { return (::GetKeyState(virtualKey) & 0x8000) != 0; }

void ViewTableDecorations::SetCursor(int cursorId) { ShowPointerShape(cursorId); }

// View coordinates count from the page's start: y 500 with the view scrolled by 300 is y 200 in
// the client area. CursorPosInView goes the other way and adds the scroll back.
POINT ViewTableDecorations::ViewToScreen(POINT p) {
  const POINT scroll = view_.GetScrollPosition();
  POINT screen{p.x - scroll.x, p.y - scroll.y};
  ::ClientToScreen(view_.m_hWnd, &screen);
  return screen;
}

POINT ViewTableDecorations::CursorPosInView() {
  POINT at{0, 0};
  ::GetCursorPos(&at);
  ::ScreenToClient(view_.m_hWnd, &at);
  const POINT scroll = view_.GetScrollPosition();
  return POINT{at.x + scroll.x, at.y + scroll.y};
}

void ViewTableDecorations::Beep() { ::MessageBeep(0); }

bool ViewTableDecorations::GridSnappingOn() { return view_.SnapsToGrid(); }

void ViewTableDecorations::SnapToGridAndGuides(POINT& p) { view_.SnapPointToGrid(&p); }

// Hiding all visual aids overrides the switch for table borders.
bool ViewTableDecorations::ShowsTableOutlines() { return view_.ShowsTableBorders() && !view_.HidesAllVisualAids(); }

CorvelDoc* ViewTableDecorations::GetDocument() { return view_.GetCorvelDocument(); }

const LockedRegionQueries* ViewTableDecorations::Locks() {
  CorvelDoc* doc = view_.GetCorvelDocument();
  return doc ? doc->GetLockedRegionSet() : nullptr;
}

void ViewTableDecorations::MoveChildWindows(ViewItemTableCell* cell) {
  ViewBlockList* list = cell ? cell->List() : nullptr;
  if (!list) return;
  // The controls are placed again where the list now lies at the next paint,
  // which the cell's area is enough for.
  for (ViewBlock* block : list->blocks)
    for (ViewItem* item : block->items) item->ResetPlacement();
  const POINT at = list->AbsolutePos();
  // The widest of the three counts, so content that overflows the cell is repainted too: 100, 140
  // and 120 give 140.
  const int width = std::max({list->width, list->overflowWidth, cell->width});
  const int height = std::max(list->height, cell->height);
  view_.InvalidateLogicalRect(RECT{at.x, at.y, at.x + width, at.y + height});
}

CWnd* ViewTableDecorations::GetToolTipOwner() { return view_.m_hWnd ? &view_ : nullptr; }

bool ViewTableDecorations::IsRunSelectedAsObject(const Run* run) {
  ViewItem* object = SelectedObjectItem(*view_.GetViewSelection());
  return run && object && object->run == run;
}

// Only the list that holds the selection's start is looked at.
bool ViewTableDecorations::SelectionInCellList() {
  const ViewSelectionController* selection = view_.GetViewSelection();
  const ViewBlockList* list = selection->IsValid() ? selection->start.list : nullptr;
  return list && list->layoutCell;
}

// The end lies just after the run, the form of end that SelectedTableState looks for.
void ViewTableDecorations::SelectRunAsObject(Run* run) {
  if (!run) return;
  RunRange whole;
  whole.Set(run, 0, run, kOffsetAfter, 2);
  view_.SelectRangeInNestedWalkMode(false, 0, whole, true, false);
}

TableState* ViewTableDecorations::SelectedTableState() {
  const RunRange& range = *view_.GetSelectionRange();
  if (auto* state = dynamic_cast<TableState*>(range.GetObjectSelectionData(0))) return state;
  // A table or one of its cells selected whole (its start may have been
  // normalised out of it) stands for that table's cells.
  Run* whole = range.end.offset == kOffsetAfter ? range.end.run : nullptr;
  // Both ends must fit: the end just after a container and the start equal, once normalised, to
  // the position before it.
  if (!whole || !whole->IsContainer() || !RunPos::SameNormalized(range.start, RunPos{whole, kOffsetBefore}))
    return nullptr;
  // The climb stops at the nearest table, so a cell of a nested table stands for the nested one.
  // Any other container selected whole yields null below.
  if (whole->tag == TAG_TD || whole->tag == TAG_TH) {
    whole = whole->GetParent();
    while (whole && !(whole->IsContainer() && whole->tag == TAG_TABLE)) whole = whole->GetParent();
  }
  return whole && whole->tag == TAG_TABLE ? TableState::OfRun(whole) : nullptr;
}

void ViewTableDecorations::DrawTableSelection(TableState*) { view_.InvalidateAll(); }

HMENU ViewTableDecorations::FindScriptMenu(const CString& name) { return GestureFindContextMenu(name); }

HWND ViewTableDecorations::MainWindow() {
  CWnd* main = AfxGetMainWnd();
  return main ? main->m_hWnd : nullptr;
}

// The rollover comes first, since bars_ then destroys the item's bar. bars_ also notes which bar
// stood before it, so that the table laid out again finds its place.
void ViewTableDecorations::OnTableItemDestroyed(ViewItemTable* table) {
  rollover_.ForgetTable(table);
  bars_.ForgetTable(table);
  view_.ForgetTableItem(table);
}

bool ViewTableDecorations::HitsRegionOutlineTab(ViewBlockList* list, POINT p) {
  int key = 0;
  return list && HitTestOutlineTab(list, p, &key);
}
