// The editing view as its tables see it: the geometry kept per laid-out
// table, the header bars in document order, the decorator of the view's
// mode, drawing on the view's window outside a paint and the selection the
// tables read and set. The view owns one and hands it to the block lists it
// lays out.
#pragma once

#include <memory>
#include <vector>

#include "engine/tables/decorators/table_decoration_host.h"
#include "engine/tables/items/table_tool_tip_spares.h"
#include "engine/view/selection/rollover_target.h"
#include "engine/view/view/tables/view_table_header_bars.h"
#include "platform/gdi/afxgdi.h"

class CorvelView;

// The hover feedback of a table's header bar or of a table's own parts: one
// target the view holds while the pointer is over either, which forgets a
// bar or table that goes.
class TableRolloverTarget : public RolloverMixin {
 public:
  explicit TableRolloverTarget(TableDecorationHost& host) : host_(host) {}
  // What showed before ends when it is something else.
  void ShowBar(TableHeaderBar* bar, POINT p);
  void ShowTable(ViewItemTable* table, POINT p);
  void OnRolloverEnd(POINT p, CorvelView* view) override;
  void ForgetTable(const ViewItemTable* table);
  void ForgetBarOf(const Run* tableRun);

 private:
  TableDecorationHost& host_;
  TableHeaderBar* bar_ = nullptr;
  ViewItemTable* table_ = nullptr;
};

class ViewTableDecorations : public TableDecorationHost {
 public:
  explicit ViewTableDecorations(CorvelView& view);
  ~ViewTableDecorations() override;
  ViewTableDecorations(const ViewTableDecorations&) = delete;
  ViewTableDecorations& operator=(const ViewTableDecorations&) = delete;

  ViewTableHeaderBars& Bars() { return bars_; }
  TableRolloverTarget& Rollover() { return rollover_; }
  void RemoveHeaderBar(const Run* tableRun);
  // The cell that asked for the focus, until the view gives it.
  ViewItemTableCell* TakeDeferredFocus();

  TableGeometry* GetTableGeometry(const Run* tableRun, bool create) override;
  std::vector<TableHeaderBar*> HeaderBars() override;
  void RegisterHeaderBar(std::unique_ptr<TableHeaderBar> bar) override;
  TableDecorator* GetTableDecorator() override;
  std::vector<TableGeometry*> AllTableGeometries() override;
  CDC32* GetClientDC() override;
  void ReleaseClientDC(CDC32* dc) override;
  void InvalidateViewRect(const RECT& r) override;
  void UpdateNow() override;
  bool HasWindow() override;
  CBrush* PatternBrush() override;
  RECT PageRect() override;
  RECT PageMargins() override;
  RECT ClientRectInView() override;
  bool IsMouseTracking() override;
  bool IsKeyDown(int virtualKey) override;
  void SetCursor(int cursorId) override;
  POINT ViewToScreen(POINT p) override;
  POINT CursorPosInView() override;
  void Beep() override;
  bool GridSnappingOn() override;
  void SnapToGridAndGuides(POINT& p) override;
  bool ShowsTableOutlines() override;
  CorvelDoc* GetDocument() override;
  const LockedRegionQueries* Locks() override;
  void SetDeferredFocus(ViewItemTableCell* cell) override { deferredFocus_ = cell; }
  void MoveChildWindows(ViewItemTableCell* cell) override;
  CWnd* GetToolTipOwner() override;
  TableToolTipSpares* ToolTipSpares() override { return &toolTipSpares_; }
  bool IsRunSelectedAsObject(const Run* run) override;
  bool SelectionInCellList() override;
  void SelectRunAsObject(Run* run) override;
  TableState* SelectedTableState() override;
  void DrawTableSelection(TableState* state) override;
  void SetCurrentHeaderItem(int item) override { headerItem_ = item; }
  int GetCurrentHeaderItem() override { return headerItem_; }
  // The script menus of that name, as the selection's context menu finds
  // them.
  HMENU FindScriptMenu(const CString& name) override;
  HWND MainWindow() override;
  bool HitsRegionOutlineTab(ViewBlockList* list, POINT p) override;
  void OnTableItemDestroyed(ViewItemTable* table) override;

 private:
  CorvelView& view_;
  ViewTableHeaderBars bars_;
  TableRolloverTarget rollover_{*this};
  int headerItem_;
  TableToolTipSpares toolTipSpares_;
  ViewItemTableCell* deferredFocus_ = nullptr;
  // While a bar replaces the one its table had: what it erases of the old
  // one within a paint in progress, that paint draws anew.
  bool replacingBar_ = false;
  // One dotted brush per mode.
  CBitmap normalPatternBitmap_;
  CBrush normalPattern_;
  CBitmap layoutPatternBitmap_;
  CBrush layoutPattern_;
};
