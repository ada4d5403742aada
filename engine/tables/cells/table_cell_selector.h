// TableCellSelector: turns mouse drags over a table (cells, row headers,
// column headers) and shift-arrow keys into changes of the table's cell
// selection. Every change it makes is tracked, so that the view redraws only
// the slots that changed.
#pragma once

#include <memory>

#include "platform/base/system/windef.h"

class CorvelDoc;
struct Run;
class TableCellPasteContext;
class TableState;

enum TableTrackMode : int { kTrackNone = 0, kTrackCells = 1, kTrackRows = 2, kTrackColumns = 3 };

// Edit opcodes of extending a cell selection by arrow key.
inline constexpr int kOpcodeExtendCellsUp = 304;
inline constexpr int kOpcodeExtendCellsDown = 305;
inline constexpr int kOpcodeExtendCellsLeft = 306;
inline constexpr int kOpcodeExtendCellsRight = 307;

class TableCellSelector {
 public:
  explicit TableCellSelector(TableState* state);
  ~TableCellSelector();
  TableCellSelector(const TableCellSelector&) = delete;
  TableCellSelector& operator=(const TableCellSelector&) = delete;

  // type 1 cells (a toggle, b extend, c inflate), 2 rows, 3 columns (a
  // toggle); true when a track began.
  bool BeginTrack(POINT p, int type, int a, int b, int c);
  bool Track(POINT p, bool cancel);
  bool EndTrack();
  bool MovedToAnotherCell(const RECT& rect, POINT from, POINT to) const;
  // Shift with an arrow key: one recorded step of the state's document;
  // point gets the new current cell's leading or trailing corner.
  bool ExtendByKey(int key, int count, bool extend, POINT& point);

  // ---- merging the selected cells into the top-left one ----
  // The bounds are the selection's, widened by its corner cells' spans.
  bool CanMerge(int& top, int& left, int& bottom, int& right) const;
  bool CanMergeSelection() const;
  // How many times the top-left cell widens to the right and downward.
  bool GetMergeExtent(int& extraColumns, int& extraRows) const;

  // ---- pasting a table fragment into the cells ----
  // Into the selected cells, or from targetCell on when one is given. True
  // when FinishPaste is to follow (inside the caller's edit step); handled
  // is set once the paste was dealt with here, refusals included.
  bool PreparePaste(Run* fragmentRoot, Run* targetCell, int& handled);
  bool FinishPaste();

  TableState* State() const { return state_; }
  int mode = kTrackNone;
  bool active = false;
  int anchorRow = -1;
  int anchorColumn = -1;
  int currentRow = -1;
  int currentColumn = -1;

 private:
  bool StartCells(POINT p, int toggle, int extend, int inflate);
  bool StartRows(POINT p, int toggle);
  bool StartColumns(POINT p, int toggle);
  void TrackCells(POINT p);
  void TrackRows(POINT p);
  void TrackColumns(POINT p);

  TableState* state_;
  std::unique_ptr<TableCellPasteContext> paste_;
};
