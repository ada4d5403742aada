// TableHeaderBar: the strip laid along a table's top edge (or its bottom
// edge when there is no room above) that shows the table's width and every
// column's width as dimension lines with labels, and in layout mode a small
// tab at the table's corner. Two lanes of 13 pixels: the table's label away
// from the table, the columns' labels next to it. This part places the bar,
// answers which label a point is over and gives each label its text; the
// view draws and routes the pointer to it.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/windef.h"

class Run;
class TableGeometry;
class ViewItemTable;
struct TableGridModel;

inline constexpr int kHeaderLaneHeight = 13;
inline constexpr int kHeaderBarHeight = 2 * kHeaderLaneHeight;
// Label items: the table's label, or none.
inline constexpr int kHeaderItemTable = -1;
inline constexpr int kHeaderItemNone = -2;

// What a column label is made of: the WIDTH written on the column's first
// cell that has one, and the padding and borders of the column's first
// laid-out cell.
struct ColumnLabelSource {
  bool hasWidth = false;
  bool percent = false;
  int widthValue = 0;
  RECT padding{0, 0, 0, 0};
  RECT borders{0, 0, 0, 0};
};

// The label of a column shown in band (narrowed here in normal mode):
// value and width as the dimension line draws them; autoStretch for a
// 100% column in layout mode, drawn as a wave instead of a number.
CString FormatColumnLabel(const ColumnLabelSource& source, bool layoutMode, RECT& band, int* value, int* width,
                          int* autoStretch);
// The table's label for a lane of the width: WIDTH as written and, when
// they differ, as shown.
CString FormatTableLabel(bool hasWidth, bool percent, int widthValue, int laneWidth, int* value, int* width);
// The box of a label of the text width, centred in the band.
RECT LabelRect(const RECT& band, int textWidth, bool emptyText, bool autoStretch);

// What the bar shows while a column border is dragged: live values
// (drawn as kind 3, in blue) or a return to the normal label.
enum class FeedbackLabel { kNone, kLive, kNormal };
struct ResizeFeedback {
  FeedbackLabel column = FeedbackLabel::kNone;
  FeedbackLabel next = FeedbackLabel::kNone;
  FeedbackLabel table = FeedbackLabel::kNone;
  int columnValue = 0;
  int nextValue = 0;
  int tableValue = 0;
};

class TableHeaderBar {
 public:
  TableHeaderBar(ViewItemTable* table, Run* tableRun, bool enabled);

  void SetStandardMode(bool on) { standardMode = on ? 1 : 0; }
  void SetShowBar(bool on) {
    if (enabled) showBar = on ? 1 : 0;
  }
  // The caption's extent of the layout-mode tab, as measured by the view.
  void SetTabExtent(SIZE extent) { tabExtent_ = extent; }
  int GetHeaderTabHeight() const { return tabExtent_.cy + 2; }

  // Places the bar against the table's rectangle (without its margins).
  void SetTableRect(const RECT& rect);
  RECT GetTableLane() const;
  RECT GetColumnLane() const;
  RECT GetTabRect() const;
  RECT GetFullRect() const;
  bool PointInBar(POINT p) const;
  // kHeaderItemTable in the table lane, else the column whose band holds
  // x, else kHeaderItemNone.
  int HeaderItemAt(POINT p, const TableGeometry& geometry) const;

  // The labels' texts and numbers, from a grid model of the TABLE run.
  CString TableLabel(const TableGridModel& model, const RECT& lane, int* value, int* width) const;
  CString ColumnLabel(bool layoutMode, const TableGridModel& model, int column, RECT& band, int* value, int* width,
                      int* autoStretch) const;

  // A column resize begins: the widths shown now, of the dragged column,
  // the next one and the table.
  void BeginResizeFeedback(int columnWidth, int nextWidth, int tableWidth);
  // The drag moved by delta; betweenColumns is a border drag whose next
  // column gives way. Updates the shown flags.
  ResizeFeedback UpdateResizeFeedback(int delta, int column, int columnCount, bool betweenColumns);

  RECT barRect{0, 0, 0, 0};
  RECT tableRect{0, 0, 0, 0};
  int showTab = 1;
  int showBar = 0;
  int tabPressed = 0;
  int standardMode = 0;
  int twoLanes = 1;
  int enabled = 0;
  int tableValueShown = 0;
  int nextValueShown = 0;
  int barAbove = 1;
  int hotItem = kHeaderItemNone;
  int menuItem = kHeaderItemNone;
  int startTableWidth = 0;
  int startColumnWidth = 0;
  int startNextWidth = 0;
  ViewItemTable* table;
  Run* tableRun;

 private:
  int RightEdge() const { return standardMode ? barRect.right - 1 : barRect.right; }
  bool InRepeatEntry() const;

  SIZE tabExtent_{0, 0};
};
