// TableHeaderBar: the strip laid along a table's top edge (or its bottom
// edge when there is no room above) that shows the table's width and every
// column's width as dimension lines with labels, and in layout mode a small
// tab at the table's corner. Two lanes of 13 pixels: the table's label away
// from the table, the columns' labels next to it. This part places the bar,
// answers which label a point is over and gives each label its text; the
// view routes painting and the pointer to it.
#pragma once

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

class CBrush;
class CDC32;
class CFont;
struct Run;
class TableDecorationHost;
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

// Label kinds as drawn: normal, under the pointer, with its menu open, and
// a live width during a resize.
enum HeaderLabelKind : int { kLabelNormal = 0, kLabelHot = 1, kLabelPressed = 2, kLabelLive = 3 };

inline constexpr COLORREF kHeaderLabelFill = RGB(238, 238, 238);
inline constexpr COLORREF kHeaderLabelShadow = RGB(95, 95, 95);
inline constexpr COLORREF kHeaderLiveValue = RGB(0, 0, 255);
// The bar's translucent background: alpha 218 over RGB 238, 238, 238.
inline constexpr BYTE kHeaderBarAlpha = 218;

// A dimension line along the middle of the band in the DC's pen, with a
// tick at each end; beyond value (when it is less than the band) the line
// shows dotted through the pattern brush. A spacer column in layout mode
// gets two stepped lines instead.
void DrawDimensionLine(CDC32* dc, const RECT& band, int value, bool spacerColumn, bool layoutMode,
                       CBrush* patternBrush);
// A label of the kind in the band; hot and pressed labels are moved to
// stay inside bar. False when a normal or live label does not fit.
bool DrawHeaderLabel(CDC32* dc, const RECT& band, const RECT& bar, const CString& text, int kind, bool spacerColumn,
                     bool autoStretch, COLORREF colour);
// The font labels are written in (the shared small label font).
CFont* HeaderLabelFont();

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

  // ---- painting (after the page) ----
  void Draw(CDC32* dc, TableDecorationHost& view, const TableGeometry* geometry, const TableGridModel* model);
  // Live widths during a column resize; begin remembers the starting ones.
  void DrawResizeFeedback(CDC32* dc, TableDecorationHost& view, int delta, int column, bool betweenColumns, bool begin);
  void Invalidate(TableDecorationHost& view);
  void ExcludeFromClip(CDC32* dc) const;
  // The tab's caption extent in user-interface font 1, measured once.
  void MeasureHeaderTab(CDC32* dc);

  // ---- the pointer (the rollover operations) ----
  bool HitTestEdge(POINT p, TableDecorationHost& view) const;
  void ShowRollover(POINT p, TableDecorationHost& view);
  void HideRollover(POINT p, TableDecorationHost& view);
  bool PointOnLabel(POINT p, const TableGeometry& geometry, const TableGridModel& model, CDC32* dc,
                    TableDecorationHost& view, int* item);
  bool HandleClick(POINT p, const TableGeometry& geometry, const TableGridModel& model, TableDecorationHost& view,
                   int* item);
  void ShowContextMenu(POINT screenPoint, TableDecorationHost& view);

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
  // Set by the view before each paint: the bar of the table the selection
  // stands in (active only in layout mode).
  int active = 0;
  int highlighted = 0;
  int menuItem = kHeaderItemNone;
  int startTableWidth = 0;
  int startColumnWidth = 0;
  int startNextWidth = 0;
  ViewItemTable* table;
  Run* tableRun;

 private:
  int RightEdge() const { return standardMode ? barRect.right - 1 : barRect.right; }
  bool InRepeatEntry() const;
  bool LayoutMode() const { return !standardMode; }
  RECT ColumnBand(const TableGeometry& geometry, int column) const;
  // The text, band and flags of an item's label as drawn.
  struct ItemLabel {
    CString text;
    RECT band{0, 0, 0, 0};
    int value = 0;
    int width = 0;
    int autoStretch = 0;
    bool spacer = false;
  };
  ItemLabel LabelOf(int item, const TableGeometry& geometry, const TableGridModel* model) const;
  RECT LabelBox(CDC32* dc, const ItemLabel& label) const;
  void DrawItemLabel(CDC32* dc, const ItemLabel& label, int kind, COLORREF colour) const;

  SIZE tabExtent_{0, 0};
};
