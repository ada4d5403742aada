// TableGridModel: the grid of one TABLE element. Rows in display order
// (header rows first, footer rows last), each with its cells placed at the
// columns the spans of earlier rows leave free, so that a grid position, the
// reach of spans and the sizes of rows and columns can be looked up, and so
// that rows, columns and cells can be inserted, deleted, merged and split
// while the table's runs stay in step. The model points into the run tree
// but owns no runs: runs are made, cloned and freed through the document's
// run factory, and a run is freed only when an operation removes it.
#pragma once

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "engine/model/positions/run_pos.h"

class ICorvelRunFactory;
struct TableGridModel;
struct TableGridRow;

// The largest spans a cell is read with; larger (and overflowing) values are
// read as these, while the attribute text stays as written.
constexpr unsigned kMaxColSpan = 100;
constexpr unsigned kMaxRowSpan = 32767;

// A span attribute's text as the grid and the cell commands read it: a
// missing, non-numeric, zero or negative value is 1, a large one the cap.
unsigned ReadCellSpan(const char16_t* text, unsigned cap);
// Leading decimal digits with an optional sign, saturated; 0 when none.
long ReadDecimal(const char16_t* text);

struct TableGridCell {
  TableGridRow* row = nullptr;
  Run* cellRun = nullptr;
  unsigned column = 0;
  unsigned colSpan = 1;
  unsigned rowSpan = 1;

  unsigned LastColumn() const { return column + colSpan - 1; }
  // One past the last row the cell covers.
  unsigned EndRow() const;
  bool CoversColumn(unsigned c) const { return column <= c && c < column + colSpan; }
  bool CoversRow(unsigned r) const;
};

struct TableGridRow {
  TableGridModel* grid = nullptr;
  Run* rowRun = nullptr;  // null for cells found outside any TR
  unsigned index = 0;
  unsigned width = 0;
  std::vector<std::unique_ptr<TableGridCell>> cells;

  int Find(const TableGridCell* cell) const;
};

struct CellIndices {
  unsigned row = 0;
  unsigned column = 0;
  bool operator==(const CellIndices&) const = default;
};
using CellIndexList = std::vector<CellIndices>;

// The size of one column (widths) or one row (heights).
struct DimensionInfo {
  int value = 0;
  std::u16string text;
  int isPercent = -1;  // -1 none seen, 0 pixels, 1 percent
  CellIndexList cells;
};
using DimensionInfos = std::vector<DimensionInfo>;

constexpr unsigned kAllRows = UINT_MAX;

struct TableGridModel {
  TableGridModel() = default;
  ~TableGridModel() { Clear(); }
  TableGridModel(const TableGridModel&) = delete;
  TableGridModel& operator=(const TableGridModel&) = delete;

  ICorvelRunFactory* factory = nullptr;
  Run* tableRun = nullptr;
  unsigned rowCount = 0;
  unsigned columnCount = 0;
  std::vector<std::unique_ptr<TableGridRow>> rows;
  // Expanded-tables mode of the view the grid serves; a grid without a view
  // draws tables as they are.
  bool expandedTables = false;
  int cellSpacing = 2;
  bool keepTableHeight = false;

  // ---- construction ----
  void Init(ICorvelRunFactory* runFactory, bool keepHeight);
  // 1 when built, 0 when the run is not a TABLE element or the walk failed.
  int BuildFromTable(Run* table, bool expandedTablesMode = false);
  void Clear();
  void ReleaseTable();
  unsigned Renumber();

  // ---- lookups ----
  TableGridRow* RowAt(unsigned index) const;
  int RowPosition(const TableGridRow* row) const;
  TableGridCell* CellAt(unsigned column, unsigned row) const;
  static TableGridCell* CellAtColumn(const TableGridRow* row, unsigned column);
  TableGridCell* CellAtPosition(const RunPos& pos) const;
  TableGridCell* NearestCell(unsigned column, unsigned row) const;
  unsigned MinRowExtent(unsigned row, unsigned firstColumn, unsigned lastColumn) const;
  unsigned MaxRowExtent(unsigned row, unsigned firstColumn, unsigned lastColumn) const;
  unsigned MinColumnExtent(unsigned column, unsigned firstRow, unsigned lastRow) const;
  unsigned MaxColumnExtent(unsigned column, unsigned firstRow, unsigned lastRow) const;
  unsigned FullRowAtOrAbove(unsigned row) const;
  unsigned ColumnBoundaryAtOrBefore(unsigned column) const;
  int MatchesShape(const TableGridModel& other, unsigned rowOffset, unsigned columnOffset) const;
  void SpanSummary(unsigned* total, unsigned* widest) const;

  // ---- cells and rows ----
  std::unique_ptr<TableGridCell> InitCell(TableGridRow* row, Run* cellRun) const;
  std::unique_ptr<TableGridCell> CloneCell(const TableGridCell& cell, bool deep) const;
  static int SetColSpan(TableGridCell& cell, unsigned n);
  static int SetRowSpan(TableGridCell& cell, unsigned n);
  static bool GetCellDimension(const Run* run, int attrId, int* value, int* isPercent);
  bool GetTableDimension(int attrId, int* value, int* isPercent) const;
  static void SetCellDimension(Run* run, int attrId, long value, bool percent);
  TableGridCell* InsertCellAfter(TableGridRow* row, std::unique_ptr<TableGridCell> cell, TableGridCell* after);
  TableGridCell* InsertCellSorted(TableGridRow* row, std::unique_ptr<TableGridCell> cell);
  // Takes the cell node out of its row (its run stays where it is).
  std::unique_ptr<TableGridCell> DetachCellNode(TableGridCell* cell);
  void TakeCellsFrom(TableGridRow* row, TableGridRow* other);
  void DeleteCellNode(TableGridCell* cell, bool freeRun);
  void DeleteRowNode(TableGridRow* row, bool freeRuns);
  std::unique_ptr<TableGridRow> CloneRow(const TableGridRow& row, bool withCells);
  TableGridRow* AppendRow(Run* rowRun, int groupTag);
  TableGridCell* AppendCell(Run* cellRun, int groupTag);

  // ---- inherited attributes ----
  static void RemoveIfInherited(int attrId, Run* run, const Run* rowRun, const Run* table);
  static void CopyIfMissing(int attrId, Run* run, const Run* rowRun, const Run* table);
  void PushDownInherited(bool rowsOnly);

  // ---- sizes ----
  // Grows the table's WIDTH or HEIGHT to the total of its pixel columns or rows.
  void RaiseTableSize(int attrId);
  void CollectColumnWidth(DimensionInfos& infos, unsigned row, unsigned column, bool excluded) const;
  void CollectRowHeight(DimensionInfos& infos, unsigned row, unsigned column, bool excluded) const;
  void CollectDimensions(int attrId, DimensionInfos& infos, const CellIndexList& excluded) const;
  int SumDimensions(int attrId, int* tableSize, int* sum, DimensionInfos* infos) const;
  int TotalHeight(int sum) const;
  int TotalWidth(int sum) const;
  int SpacingAllowance() const { return expandedTables ? cellSpacing + 2 : cellSpacing; }
  void DistributeWidths(const DimensionInfos& infos, const CellIndexList& excluded, int referenceRow);
  void DistributeHeights(const DimensionInfos& infos, const CellIndexList& excluded, int referenceColumn);

  // ---- rows and columns ----
  int InsertRow(std::unique_ptr<TableGridRow> row, TableGridRow* reference, bool after, Run* referenceRun);
  int InsertRowAbove(unsigned index);
  int InsertRowBelow(unsigned index);
  int InsertRowWithNewCells(int index);
  int InsertColumnBefore(unsigned column);
  int InsertColumnAfter(unsigned column);
  int InsertColumnWithNewCells(int column);
  int DeleteRow(TableGridRow* row);
  int DeleteColumn(unsigned column);
  int DeleteEmptyRows();
  int DeleteCells(const CellIndexList& cells);
  void CollapseRowsAt(const TableGridCell* cell);
  void CollapseColumnsAt(const TableGridCell* cell);
  void CollapseAllRows();
  void CollapseAllColumns();
  unsigned CollapseFullWidthSpans();

  // ---- taking content from another grid (whose nodes and runs move here) ----
  int ReplaceCellRange(TableGridModel& other, unsigned firstRow, unsigned firstColumn, unsigned lastRow,
                       unsigned lastColumn);
  int InsertRowsFrom(TableGridModel& other, unsigned index, Run* referenceRun, unsigned* count);
  int InsertColumnsFrom(TableGridModel& other, unsigned column);
  int ReplaceRowsFrom(TableGridModel& other, unsigned firstRow, unsigned lastRow);

  // ---- merging and splitting ----
  int MergeDown(TableGridCell* cell, bool keepSizes);
  int MergeAcross(TableGridCell* cell, bool keepSizes);
  int SplitRowSpanOnce(TableGridCell* cell, bool bottomPartNew);
  int SplitColSpanOnce(TableGridCell* cell, bool rightPartNew);
  int SplitIntoRows(TableGridCell* cell, unsigned count);
  int SplitIntoColumns(TableGridCell* cell, unsigned count, bool splitPercentWidths);

 private:
  unsigned PlaceCell(TableGridRow* row, TableGridCell* cell, unsigned start) const;
  void WalkContent(Run* container, int groupTag, bool* failed);
  void FreeRowRun(TableGridRow* row);
  void CloneForInsert(const TableGridCell& source, int dropSpan, int dropSize, std::unique_ptr<TableGridCell>* out);
  void AbsorbCell(TableGridCell* target, TableGridCell* absorbed);

  unsigned headerRows_ = 0;
  unsigned nextBodyIndex_ = 0;
  unsigned rowsAdded_ = 0;
  TableGridRow* currentRow_ = nullptr;
  TableGridCell* lastCell_ = nullptr;
};
