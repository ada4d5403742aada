// The model every layout-mode operation measures and reshapes a layout table
// through: the table's grid with each cell's rectangle as the view last laid
// it out, kept in step by every write that moves an edge, and the writers of
// the one-width-per-column, one-height-per-row convention. It lives for one
// operation; the runs it writes stay in the document, its nodes go with it.
#pragma once

#include <functional>
#include <unordered_map>
#include <vector>

#include "engine/edit/tables/table_grid_model.h"
#include "engine/tables/layout_mode/layout_grid_queries.h"
#include "platform/base/system/windef.h"

class CorvelDoc;
struct Run;
class TableGeometry;

class TableCellRectManager {
 public:
  // A lifted cell: a childless copy of it holding its former content and
  // attributes, and where it stood.
  struct BoxInfo {
    Run* holder = nullptr;
    RECT rect{0, 0, 0, 0};
  };

  TableCellRectManager(CorvelDoc& doc, int minCellHeight);
  TableCellRectManager(const TableCellRectManager&) = delete;
  TableCellRectManager& operator=(const TableCellRectManager&) = delete;

  // False when a cell of the geometry has no place in the grid: the manager
  // is then unusable and the operation gives up before changing anything.
  bool Build(Run* table, const TableGeometry& geometry);

  Run* Table() const { return table_; }
  CorvelDoc& Document() const { return doc_; }
  TableGridModel& Grid() { return grid_; }
  LayoutGridQueries Queries() const { return LayoutGridQueries(grid_); }
  int Spacing() const { return grid_.cellSpacing; }
  int Inset() const { return inset_; }
  const RECT& TableRect() const { return tableRect_; }
  // Whether the TABLE stands inside another TABLE.
  bool IsNested() const;

  TableGridCell* FindCell(Run* cellRun) const;
  TableGridCell* CellAtPoint(int x, int y) const;
  bool GetCellRect(const TableGridCell* cell, RECT* rect) const;
  void SetCellRect(const TableGridCell* cell, const RECT& rect) { rects_[cell] = rect; }
  void DropCellRect(const TableGridCell* cell) { rects_.erase(cell); }
  // Both 0 when the column (row) has no cell with a rectangle.
  void ColumnExtent(unsigned column, int* left, int* right) const;
  void RowExtent(unsigned row, int* top, int* bottom) const;
  int ComputeTableWidth() const;
  // The autostretch column's extent, narrowed to the rectangle where the
  // rectangle's edges fall inside it; false without an autostretch column.
  bool GetAutostretchBounds(const RECT& rect, int* left, int* right) const;
  // The first column whose extent holds the span, or -1.
  int ColumnAtSpan(int left, int right) const;
  // Moves autostretch to the column now holding the span.
  void RestoreAutostretch(int left, int right);

  // ---- writers; bracket wraps the change in one document change over the
  // TABLE (callers inside a change of their own pass false) ----
  bool SetColumnWidth(unsigned column, bool autostretch, int width, bool bracket, bool updateRects);
  bool SetRowHeight(unsigned row, int height, bool bracket, bool updateRects);
  void SetTableWidth(bool bracket);
  // A row after the last carrying the column's width text (column -1:
  // none); its index, or -1 when the grid cannot add one.
  int AddSpacerRow(int column, const CString& widthText);
  int AddSpacerColumn(int row, const CString& heightText);
  void ResetCellForLayout(Run* cellRun) const;

  // ---- spacer images (table_cell_rect_spacers.cpp) ----
  // The SRC of the row's first spacer image, else the document's spacer
  // image path.
  CString GetSpacerImagePath(unsigned row) const;
  // An autostretch column's cell is emptied and collapsed; another cell's
  // spacer image takes the column's width, or, in a table with an
  // autostretch column, the cell gets a new one (empty path: the row's).
  // False when no image can be made.
  bool SetSpacerImage(TableGridCell* cell, const CString& path);
  // Every cell of the row; nothing without a spacer image path.
  bool SetSpacerImagesInRow(unsigned row);
  // Keeps the spacer row's images in step with the autostretch column: the
  // spacer row's index, 0 when spacer images are not used, -1 when a row
  // was needed and could not be added.
  int UpdateSpacerImages();
  void RemoveSpacerImages(unsigned row);
  // Whether an operation on a table with an autostretch column may go on:
  // the document needs a spacer image set up (the user may decline).
  bool ConfirmSpacers() const;
  // A spacer row or column that carries no width (height) any more goes:
  // the last row when it holds only free cells with the spacer-row height
  // and no WIDTH, the last column when it holds only free cells of WIDTH
  // "1" and no HEIGHT.
  void TrimSpacers(bool bracket);
  void DeleteRow(unsigned row, bool bracket);
  void DeleteColumn(unsigned column, bool bracket);

  // ---- surgery ----
  // Gives every grid slot a cell and a rectangle; later calls do nothing.
  void FillMissingCells();
  void ShiftRowsDown(unsigned fromRow, int dy);
  void ShiftColumnsRight(unsigned fromColumn, int dx);
  // Row -1 (column -1) inserts before the first.
  bool InsertRowAfter(int height, int row);
  bool InsertColumnAfter(int width, int column);
  bool ResizeRows(bool atTop, int delta);
  // Grows the last row and column (or adds one beside them) until the
  // rectangle fits above the spacer row and inside the right edge.
  bool GrowTableToFit(const RECT& rect);
  bool ResizeColumns(bool atLeft, int delta);

  bool ReapplyColumnWidth(const TableGridCell* cell);
  bool ReapplyRowHeight(const TableGridCell* cell);
  // Split a cell's last (atEnd) or first column (row) off; first is the
  // cell, second the new part right of (below) it.
  bool SplitCellColumns(TableGridCell* cell, bool atEnd, TableGridCell** first, TableGridCell** second);
  bool SplitCellRows(TableGridCell* cell, bool atEnd, TableGridCell** first, TableGridCell** second);
  // Splits the cell until every part covers one row and one column.
  bool SplitToUnits(Run* cellRun);
  // Makes a cell edge lie at x (y): first ends there (or one spacing
  // before, when the new edge starts there) and second starts after it.
  bool SplitAtX(TableGridCell* cell, int x, bool leftOfNew, bool atRightEdge, TableGridCell** first,
                TableGridCell** second);
  bool SplitAtY(TableGridCell* cell, int y, bool aboveNew, TableGridCell** first, TableGridCell** second);
  // Merges the grid rectangle from the top-left to the bottom-right cell.
  TableGridCell* MergeCells(TableGridCell* topLeft, TableGridCell* bottomRight);
  // Merge the row (column) with the next when both hold only free cells
  // where they meet; merged tells whether they did. False on a failure.
  bool MergeRowWithNext(unsigned row, bool* merged);
  bool MergeColumnWithNext(unsigned column, bool* merged);
  // Merges neighbouring rows, then columns, that hold only free cells,
  // leaving the spacer row and spacer column alone.
  bool MergeEmptyRowsAndColumns();
  // The first cell whose rectangle meets rect without lying wholly in it.
  TableGridCell* FindPartlyOverlappingCell(const RECT& rect, RECT* cellRect) const;

  // ---- boxes ----
  bool AddBox(TableGridCell* cell);
  // Lifts every layout cell of the table, row by row.
  bool AddAllBoxes();
  void ClearBoxes() { boxes_.clear(); }
  const std::vector<BoxInfo>& Boxes() const { return boxes_; }

 private:
  bool Bracketed(bool bracket, const std::function<bool()>& change);
  // Rectangles of cells the grid freed go.
  void DropStaleRects();
  TableGridCell* DivideColumn(TableGridCell* cell);
  TableGridCell* DivideRow(TableGridCell* cell);
  void ReapplyAllColumnWidths(const std::vector<bool>& stretched);
  int LastNonSpacerRow() const;

  CorvelDoc& doc_;
  Run* table_ = nullptr;
  bool cellsCompleted_ = false;
  TableGridModel grid_;
  int border_ = 0;
  int inset_ = 0;
  int minCellHeight_ = 0;
  std::unordered_map<const TableGridCell*, RECT> rects_;
  RECT tableRect_{0, 0, 0, 0};
  std::vector<BoxInfo> boxes_;
};
