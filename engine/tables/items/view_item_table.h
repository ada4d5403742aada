// ViewItemTable: the view item of a TABLE element. It owns the table's rows,
// the column list with the column-width passes, the caption and, through the
// rows, the cells. Every layout builds the grid from the runs again: rows in
// display order (THEAD rows first, TFOOT rows last), one slot per grid
// column, a cell in the slot where it starts and null slots where spans
// reach; then column widths, row heights, the outer size and the cells'
// places.
#pragma once

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "engine/layout/items/view_item_editable.h"
#include "engine/layout/styles/view_style_resolver.h"
#include "engine/tables/items/table_columns.h"
#include "engine/tables/items/table_tool_tips.h"
#include "engine/tables/items/view_item_table_cell.h"

class CToolTipCtrl;
class CWnd;
class LayoutViewHost;
class TableCellSelector;
class TableDecorationHost;
class TableDecorator;
class TableState;
class ViewBlockList;

// Row kinds: where the TR stands.
enum TableRowKind : int { kRowInHead = 0, kRowInFoot = 1, kRowInBody = 2, kRowInTable = 3 };

class ViewItemTableRow {
 public:
  ViewItemTableRow(ViewItemTable* owner, Run* rowRun, int rowKind) : table(owner), run(rowRun), kind(rowKind) {}
  // Appends the cell of a TD or TH of this TR, and null slots for its span.
  void AddCell(Run* cellRun, BlockLayoutContext* ctx);
  ViewItemTableCell* CellAt(int column) const {
    return column >= 0 && column < static_cast<int>(cells.size()) ? cells[static_cast<size_t>(column)].get() : nullptr;
  }
  int SlotCount() const { return static_cast<int>(cells.size()); }

  ViewItemTable* table;
  Run* run;
  int kind;
  int hasRowSpan = 0;
  // The row's VALIGN, read once for all its cells; -1 until read.
  int verticalAlignment = -1;
  int fixedHeight = 0;
  int height = 0;
  int tallestBaseline = 0;  // worked out only in a row with baseline cells
  int tallestContent = 0;
  int tallestColumn = -1;
  TableBackground background;
  std::vector<std::unique_ptr<ViewItemTableCell>> cells;  // null where a span reaches
};

class ViewItemTableCaption {
 public:
  ViewItemTableCaption(ViewItemTable* owner, Run* captionRun);
  ~ViewItemTableCaption();
  void Layout(BlockLayoutContext* ctx, int width);
  int Height() const;
  int Width() const;
  ViewBlockList* List() const { return list_.get(); }

  ViewItemTable* table;
  Run* run;
  int side = 0;  // 0 top, 1 bottom

 private:
  std::unique_ptr<ViewBlockList> list_;
};

class ViewItemTable : public ViewItemEditable {
 public:
  ViewItemTable(CorvelLayerPos* parent, POINT offset, ViewItemBox* box, int indexInBox);
  ~ViewItemTable() override;
  static std::unique_ptr<ViewItem> Make(CorvelLayerPos* parent, POINT offset, ViewItemBox* box, int indexInBox);

  // ---- the layout pass ----
  void Layout(BlockLayoutContext* ctx) override;
  void ComputeTableFormat(BlockLayoutContext* ctx);
  // The format, then the rows and the grid from the runs.
  void ReadFormatAndGrid(BlockLayoutContext* ctx);
  void BuildRows(BlockLayoutContext* ctx);
  void BuildGrid(BlockLayoutContext* ctx);
  void ComputeColumnWidths(BlockLayoutContext* ctx);
  // A grid width, or the width in pixels the table is given where wider.
  int AtLeastGivenWidth(int grid) const { return widthType == 0 ? std::max(grid, contentWidth) : grid; }
  // The outer widths the table takes laid out in a list measuring maximum
  // widths, from its cells' measures alone (its columns' minimums and
  // maximums); empty where a caption, margins or the table's own alignment
  // are to be laid out.
  std::optional<TableOuterWidths> MeasureOuterWidths(BlockLayoutContext* ctx);
  void ComputeRowHeights(BlockLayoutContext* ctx);
  // Whether the heights a measuring layout gives the cells can move a line
  // beside a float, and so the widths measured: a cell measured from its
  // words alone is given none.
  bool MeasuredHeightsReachFloats() const { return measuredHeightsReachFloats_; }
  void DistributeRowHeight(bool includeFixed);
  void SetCellsHeight();
  void PlaceCells();
  void LayoutCells(BlockLayoutContext* ctx);

  // Live content (form controls, plug-ins) of every cell goes down and comes
  // back with the table.
  int DetachLive() override;
  void AttachLive() override;

  // ---- geometry ----
  RECT* GetContentRect(RECT* out) override;
  RECT* GetMargins(RECT* out) override;
  void GetAscentDescent(int lineAbove, int lineBelow, int* above, int* below) override;
  int ContainsPoint(int px, int py) override;
  void DrawContent(CDC32* dc, ViewBlockList* list, ViewStyleResolver* resolver) override;
  int IsObject() override { return 0; }
  int IsDraggable() override { return 1; }
  int IsLink(const RunRange*) override { return 0; }
  const char16_t* GetContextMenu(const ContextMenuQuery& query) override { return ChooseTextContextMenu(query, 1); }
  // ---- painting and the view's records (table_item_draw.cpp) ----
  // The view's side of tables; null when the view keeps none.
  TableDecorationHost* Services() const;
  // Every row's cells from the first slot's top-left (view coordinates).
  void DrawRows(CDC32* dc, POINT at, ViewStyleResolver* resolver);
  void DrawTableOutline(CDC32* dc, const RECT& r, bool erase);
  // The border round the grid whose border box starts at o; a borderless
  // table's dotted outline instead. False when nothing was drawn.
  bool DrawTableBorder(CDC32* dc, POINT o, bool erase);
  // The border's styles and colours: the table's own solid light and dark
  // sides, overridden where CSS gives a style.
  BorderLook GetBorderLook(ViewStyleResolver* lookResolver) const;
  // The view's geometry and header bar for the table, and the cell state.
  void UpdateTableGeometry();
  // The geometry's outer rectangle, 3 pixels wider round a selected table.
  RECT GetDecoratedBounds();
  void OnBlockMoved(const POINT* delta) override;
  // ---- the line the table stands on (table_item_line_hooks.cpp) ----
  // No caret goes into a selected cell.
  int AcceptsCaretAt(const POINT& pt) override;
  // In the live view the selection's caret rectangles inside the table move
  // with it.
  void AlignInLine(BlockLayoutContext* ctx, int index) override;
  // In the live view the cells' child windows follow their lists and the
  // geometry is refreshed.
  void AfterLayout(BlockLayoutContext* ctx, int index) override;
  // Whether the list is the caption's or a cell's, here or in a table
  // nested in them.
  bool HoldsList(const ViewBlockList* list) const;
  // ---- the view's decorator (table_item_decorator_hooks.cpp) ----
  // The pointer, key, drag and rollover hooks go to the view's table
  // decorator, which owns the interactive table behaviour; points are in
  // view coordinates. Without an owner list or a decorator they answer 0
  // (the base's cursor) and do nothing.
  TableDecorator* Decorator() const;
  // A caret before or after the table, or the table as one object
  // (table_hit.cpp).
  int HitTest(const POINT& pt, ItemHit* out) override;
  int GetCursor(const POINT& pt) override;
  int GetContentCursor(const POINT& pt) override { return GetCursor(pt); }
  int BeginTrack(CDC32* dc, POINT* pt, ItemEditHost* host) override;
  void Track(CDC32* dc, POINT* pt, ItemEditHost* host) override;
  void EndTrack(CDC32* dc, POINT* pt, ItemEditHost* host, int threshold) override;
  void CancelTrack(CDC32* dc, ItemEditHost* host) override;
  // Over once the table's own drag ended (Escape, an end or a cancel).
  bool IsGestureFinished(POINT press) const override;
  int OnClick(POINT p, ViewBlockList* list);
  // Translated content takes no presses: these two answer 0 for it.
  int OnSetCursor(POINT p);
  int OnMouseDown(POINT p);
  // Escape pressed during a drag ends it as cancelled; always 1.
  int OnTrackKey(CDC32* dc, POINT p, int key, bool pressed) override;
  int OnArrowKey(int key, int count, bool shifted);
  int OnDragOver(const RECT& visible, RECT& scrolled);
  int HitTestEdge(POINT p);
  void ShowRollover(POINT p);
  void HideRollover(POINT p);
  // The selected table's look is the decorator's: its chosen cells, else
  // the table's frame and sizing handles; taking the look down repaints it.
  void DrawHandles(CDC32* dc, const RECT* r) override;
  void DrawPlaceholder(CDC32* dc, const RECT* r) override;
  // Without a decorator: 0, 1 and nothing.
  int MovedToAnotherCell(POINT from, POINT to);
  int ShouldDragSelection(POINT from, POINT to);
  void ClearWidths();
  // The tracked rectangle's WIDTH and HEIGHT on the TABLE, as one edit
  // (table_size_attributes.cpp).
  void ApplyTrackedSize(const RECT* newRect, ItemEditHost* host, int widthChanged, int heightChanged) override;
  // ---- tool tips (table_item_tool_tips.cpp) ----
  // The table's tool-tip control over the view's window is made on first
  // use and its tools replaced: the table's edge strips and each cell's gap
  // strips, moved by (dx, dy). A table inside a locked region adds no edge
  // strips, a locked cell no gap strips. Nothing without a window.
  void UpdateToolTips(TableDecorationHost* view, int dx, int dy);
  // Every tool moves by the delta.
  void MoveToolTips(int dx, int dy);
  // After a final layout: a top-level table repaints the whole view in
  // layout mode, and the tips of a table of the page's own markup follow
  // its new grid (unless the decorator is in layout mode or the view is a
  // preview).
  void RefreshViewAfterLayout();
  const std::vector<TableToolTipStrip>& ToolTips() const { return tools_; }
  CToolTipCtrl* ToolTipControl() const { return toolTip_.get(); }
  // ---- nested lists and outlined parts (table_nested_lists.cpp) ----
  // The caption's list, else the first cell list (row by row) holding pos.
  ViewBlockList* FindNestedList(ViewBlockList* from, const RunPos* pos) override;
  // Every item of the caption's list, then of each cell's.
  int ForEachNestedList(ViewBlockList* owner, NestedListFn fn, void* user) override;
  // The rows (or cells of the row) marked by the OUTLINEID of the row (or
  // cell) at the point: from it through the directly following ones of the
  // same value.
  bool FindOutlineRunRange(POINT p, Run** first, Run** last);
  bool IsAnyRowTranslated();
  bool IsAnyPartTranslated();
  // ---- a nested list changed (table_nested_relayout.cpp) ----
  // A cell's or the caption's list lays out again; 0 when the whole table
  // must (the content got wider, or the list is none of the table's).
  int MapNestedPoint(CDC32* dc, ViewBlockList* list);
  // The cell's list was laid out again by the caller.
  void LayoutNested(ViewBlockList* list);
  // The view's in-place patches: a cell's list laid out again where it
  // stands, or grown by the view; the caption and strangers are refused.
  bool RelayoutInPlace(CDC32* dc, ViewBlockList* list) override;
  bool ReflowInPlace(CDC32* dc, ViewBlockList* list, int delta) override;
  // The child windows of one cell (all cells with null) follow their
  // lists; then the geometry.
  void RefreshCellWindows(ViewItemTableCell* cell);

  // Item coordinates (relative to the block) of the content rectangle, the
  // grid's and caption's top-left and the first slot's top-left.
  void GetGridOrigin(RECT* content, POINT* grid, POINT* caption, POINT* firstSlot);
  void GetGridRect(RECT* out);

  // ---- lookups ----
  int RowCount() const { return static_cast<int>(rows.size()); }
  ViewItemTableRow* GetRow(int index) const;
  ViewItemTableCell* GetCell(int row, int column) const;
  int FindRowIndex(const ViewItemTableRow* row) const;
  bool FindCellIndex(const ViewItemTableCell* cell, int* rowIndex, int* columnIndex) const;
  ViewItemTableCell* PreviousCell(int row, int column) const;
  ViewItemTableCell* NextCell(int row, int column) const;
  // Row by row, slot by slot; slot rectangles in view coordinates. A zero
  // answer stops the walk and is answered, else 1.
  using CellFn = int (*)(ViewItemTableCell* cell, const RECT& slot, int row, int column, int columnWidth, int rowHeight,
                         void* user);
  int ForEachCell(CellFn fn, void* user);
  int GetGridSize(int* rowCount, int* columnCount) const;
  // Through the table state's hit tests; null when none is hit.
  ViewItemTableRow* RowAtPoint(POINT p);
  ViewItemTableCell* CellAtPoint(POINT p);
  // The cell an arrow key moves to from the cell (wrapping at the grid's
  // ends); null when the move goes nowhere.
  ViewItemTableCell* CellByKey(ViewItemTableRow* row, ViewItemTableCell* cell, int key, int count);
  // Whether the range holds a QV:DECORATION element with an OUTLINEID.
  static bool ContainsDecorationOutline(const RunRange& range);

  // ---- selection ----
  // The TABLE run's cell selection, made on first use; null without a run.
  TableState* GetTableState();
  TableCellSelector* GetCellSelector();
  // The state whose slots hold this table's cells, and its going.
  void RememberState(TableState* state) { liveState_ = state; }
  void ForgetState(TableState* state) {
    if (liveState_ == state) liveState_ = nullptr;
  }

  int GetCellSpacingX() const { return spacingX; }
  int GetCellSpacingY() const { return spacingY; }
  int GetCellPaddingX() const { return paddingX; }
  int GetCellBorderX() const { return cellBorderX; }
  int GetCellBorderY() const { return cellBorderY; }
  int DefaultLeftInset() const { return cellBorderX + spacingX / 2 + paddingX; }
  int DefaultRightInset() const { return cellBorderX + (spacingX + 1) / 2 + paddingX; }
  int DefaultTopInset() const { return cellBorderY + spacingY / 2 + paddingY; }
  int DefaultBottomInset() const { return cellBorderY + (spacingY + 1) / 2 + paddingY; }
  // The mode the cell and caption lists lay out in: 3 in the live view, else 2.
  int ContentMode() const;
  // Whether the expanded-tables mode of the view (spacing +2, padding +8,
  // borders +2, cell borders on) was on for this layout.
  bool ExpandedTables() const { return expandedTables; }
  LayoutViewHost* View() const;
  bool InLayoutMode() const;

  TableBackground background;
  COLORREF borderLight = 0;
  COLORREF borderDark = 0;
  int alignment = 0;  // 0 none, 1 left, 2 right, 3 center
  int widthType = -1;
  int specifiedWidth = 0;
  int contentWidth = 0;
  int gridWidth = 0;
  int outerWidth = 0;
  int heightType = -1;
  int specifiedHeight = 0;
  int contentHeight = 0;
  int gridHeight = 0;
  int outerHeight = 0;
  int minimumGridWidth = -1;
  int maximumGridWidth = -1;
  int minimumContentHeight = -1;
  int containerWidth = 0;
  int containerHeight = 0;
  int columnCount = 0;
  ViewItemTableColumns columns{this};
  int hasBorder = 0;
  std::vector<std::unique_ptr<ViewItemTableRow>> rows;
  std::unique_ptr<ViewItemTableCaption> caption;
  ViewStyleResolver* resolver = nullptr;
  ViewBlockList* ownerList = nullptr;
  int spacingX = 2;
  int spacingY = 2;
  int paddingX = 1;
  int paddingY = 1;
  int cellBorderX = 0;
  int cellBorderY = 0;
  int renderFlags = 0;
  bool expandedTables = false;

 private:
  std::unique_ptr<TableCellSelector> selector_;
  TableState* liveState_ = nullptr;
  RECT lastDrawnRect_{0, 0, 0, 0};
  POINT lastGridOrigin_{0, 0};
  std::unique_ptr<CToolTipCtrl> toolTip_;
  CWnd* toolOwner_ = nullptr;  // the view's window the tools belong to
  std::vector<TableToolTipStrip> tools_;
  bool dragging_ = false;  // a drag began or moved and has not ended
  bool measuredHeightsReachFloats_ = true;

  // The grid's border box corner in view coordinates, as drawing places it.
  POINT GridTopLeft();
  void AddToolTip(int id, const RECT& r);
  // The control's tool of that id takes the record's rectangle.
  void SetToolRect(const TableToolTipStrip& tool);
  bool HeightsReachFloats(const BlockLayoutContext* ctx) const;
};

// Registers the table item under its type code.
void RegisterTableItemClass();
