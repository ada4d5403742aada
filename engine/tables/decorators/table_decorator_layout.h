// TableDecoratorLayout: the table decorator of layout mode. Layout tables
// and their layout cells are outlined; a cell is picked at its edges (or
// anywhere with Ctrl), moved by dragging or with the arrow keys and
// resized by its handles; a selected table is resized by its own handles.
// Each move or resize is one recorded layout edit.
#pragma once

#include <memory>

#include "engine/tables/decorators/table_decorator.h"

class RectTransformer;
class TableGeometry;
class TableState;

class TableDecoratorLayout : public TableDecorator {
 public:
  TableDecoratorLayout();
  ~TableDecoratorLayout() override;

  int GetCursor(ViewItemTable& table, POINT p, TableDecorationHost& view) override;
  int DrawHandles(ViewItemTable& table, CDC32* dc, const RECT& rect, TableDecorationHost& view) override;
  void InvalidateHandles(ViewItemTable& table, const RECT& rect, TableDecorationHost& view) override;
  int OnClick(ViewItemTable& table, POINT p, TableDecorationHost& view, ViewBlockList* list) override;
  int IsOverHandle(ViewItemTable& table, POINT p, bool check, TableDecorationHost& view) override;
  int OnMouseDown(ViewItemTable& table, POINT p, TableDecorationHost& view) override;
  int BeginTrack(ViewItemTable& table, CDC32* dc, POINT p, TableDecorationHost& view) override;
  void Track(ViewItemTable& table, CDC32* dc, POINT p, TableDecorationHost& view) override;
  int EndTrack(ViewItemTable& table, CDC32* dc, POINT p, TableDecorationHost& view, bool cancelled) override;
  void CancelTrack(ViewItemTable& table, CDC32* dc, TableDecorationHost& view) override;
  int OnDragOver(ViewItemTable& table, const RECT& visible, RECT& scrolled, TableDecorationHost& view) override;
  int MovedToAnotherCell(ViewItemTable&, POINT, POINT) override { return 0; }
  int ShouldDragSelection(ViewItemTable&, POINT, POINT, TableDecorationHost&) override { return 0; }
  int OnArrowKey(ViewItemTable& table, int key, int count, bool shifted, TableDecorationHost& view) override;
  void ClearWidths(ViewItemTable& table, TableDecorationHost& view) override;

  // A table that is the whole content of a cell reaches to that cell's
  // right and bottom (less the enclosing table's padding).
  void PrepareGeometry(ViewItemTable& table, TableDecorationHost& view) override;
  void DrawOverlay(ViewItemTable& table, CDC32* dc, POINT gridTopLeft, bool erase, TableDecorationHost& view) override;
  void DrawLayoutBackground(ViewItemTable& table, CDC32* dc, POINT gridTopLeft, TableDecorationHost& view) override;
  void OnSelectionShown(Run* caretRun, CDC32* dc, TableDecorationHost& view) override;
  void OnSelectionHidden(Run* caretRun, CDC32* dc, TableDecorationHost& view) override;

  int IsLayoutMode() const override { return 1; }
  int HitTestRollover(POINT p, TableDecorationHost& view, ViewItemTable& table) override;
  void OnRollover(POINT p, TableDecorationHost& view, ViewItemTable& table, int flag) override;
  void DrawHighlight(CDC32* dc, ViewItemTable& table, TableDecorationHost& view) override;

  std::unique_ptr<RectTransformer> tracker;
  int trackingTable = 0;
  int notSelectedAtMouseDown = 0;
  int moveAllowed = 0;

 private:
  // The cell under the point: strictly with Ctrl, else at its edges.
  bool CellUnder(const TableGeometry& geometry, POINT p, bool ctrl, int& row, int& column) const;
  bool FirstSelectedCell(TableState* state, int& row, int& column) const;
  // Where a moved rectangle lands after snapping and keeping out of the
  // cell spacing; false when the spacing refuses it.
  bool PlaceMovedRect(const TableGeometry& geometry, TableDecorationHost& view, RECT& rect) const;
  // Arrow keys on a selected table that fills its cell move that cell.
  void MoveEnclosingCell(ViewItemTable& table, int dx, int dy, TableDecorationHost& view);
  // The resize feedback may go to the rectangle.
  bool ResizeAllowed(ViewItemTable& table, const TableGeometry* geometry, const RECT& proposed) const;
  // A whole nested table's resize against the table it is nested in; raw
  // runs from the anchor to the moving corner.
  bool NestedResizeFits(ViewItemTable& table, TableDecorationHost& view, const RECT& raw) const;
  void OutlineCaretCell(Run* caretRun, CDC32* dc, TableDecorationHost& view, bool shown);

  RECT startRect_{0, 0, 0, 0};
  int trackedRow_ = -1;
  int trackedColumn_ = -1;
};

// The layout outlines over every table the view keeps: cell frames, table
// frames and, with cell handles, the handles of selected cells and tables.
void DrawLayoutOutlines(CDC32* dc, TableDecorationHost& view, bool withCellHandles);
// A hollow rectangle with a solid 1-pixel pen of the colour.
void DrawCellOutline(CDC32* dc, const RECT& rect, COLORREF colour);
// The rectangle is exactly the rectangle of another table the view keeps
// (a table that fills the cell).
bool IsTableFilledCell(const RECT& rect, const TableGeometry& geometry, TableDecorationHost& view);
