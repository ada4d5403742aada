// TableDecoratorNormal: the table decorator of the ordinary editing view.
// Presses and drags select cells, rows and columns through the table's
// cell selector; a drag on a border resizes rows, columns or the table with
// inverted bands as feedback and writes the sizes as one recorded edit; the
// pointer's row, column or cell is framed in the hover colour.
#pragma once

#include "engine/tables/decorators/table_border_drag.h"
#include "engine/tables/decorators/table_decorator.h"

class TableHeaderBar;
class TableState;

class TableDecoratorNormal : public TableDecorator {
 public:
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
  int MovedToAnotherCell(ViewItemTable& table, POINT from, POINT to) override;
  int ShouldDragSelection(ViewItemTable& table, POINT from, POINT to, TableDecorationHost& view) override;
  int OnArrowKey(ViewItemTable& table, int key, int count, bool shifted, TableDecorationHost& view) override;
  void ClearWidths(ViewItemTable& table, TableDecorationHost& view) override;

  // The table's border, or a borderless table's outline.
  void DrawOverlay(ViewItemTable& table, CDC32* dc, POINT gridTopLeft, bool erase, TableDecorationHost& view) override;
  void DrawBox(ViewItemTableCell& cell, CDC32* dc, const RECT& slotRect, bool expandedTables, bool erase,
               TableDecorationHost& view) override;

  int IsNormalMode() const override { return 1; }
  int HitTestRollover(POINT p, TableDecorationHost& view, ViewItemTable& table) override;
  void OnRollover(POINT p, TableDecorationHost& view, ViewItemTable& table, int flag) override;
  void ReapplyRollover() override;
  void OnTableDestroyed(ViewItemTable* table) override;
  void DrawHighlight(CDC32* dc, ViewItemTable& table, TableDecorationHost& view) override;

  // The header bar sets the column (or the whole table, -1) it highlights.
  void SetRollover(int row, int column) {
    hoverRow = row;
    hoverColumn = column;
  }

  // Band drawing kinds.
  enum BandDrawing : int { kDrawBands = 0, kMoveBands = 1, kEraseBands = 2 };
  void DrawResizeLines(CDC32* dc, TableDecorationHost& view, int kind);

  TableBorderDrag drag;
  std::vector<RECT> drawnLines;
  TableHeaderBar* headerBar = nullptr;
  int dragThresholdPending = 0;
  int onInnerBorder = 0;
  int rolloverReapplied = 0;
  int hoverRow = -2;
  int hoverColumn = -2;
  TableDecorationHost* hoverView = nullptr;
  ViewItemTable* hoverTable = nullptr;
  // The table pressed while it was not selected; stands in for the mark
  // the table item would carry.
  ViewItemTable* pressedWhileUnselected = nullptr;

 private:
  TableState* StateOf(ViewItemTable& table) const;
  bool SelectedAsObject(ViewItemTable& table, TableDecorationHost& view) const;
  void InvalidateTable(ViewItemTable& table, TableDecorationHost& view, bool now) const;
  void EraseHighlight(CDC32* dc, ViewItemTable& table, TableDecorationHost& view, const TableGeometry& geometry,
                      int row, int column, bool whole);

  POINT press_{0, 0};
  int drawnExtend_ = 0;
};

// Hover frames: a hollow rectangle with an inside-frame pen.
void HighlightRect(CDC32* dc, const RECT& rect, COLORREF colour, int width);
void HighlightRow(CDC32* dc, const TableGeometry& geometry, int row, COLORREF colour);
void HighlightColumn(CDC32* dc, const TableGeometry& geometry, int column, COLORREF colour);
// The table's content rectangle less its caption; with perCell every cell
// too.
void HighlightTable(CDC32* dc, ViewItemTable& table, const TableGeometry& geometry, COLORREF colour, bool perCell);
// The table's content rectangle less its caption.
RECT TableBodyRect(ViewItemTable& table);
