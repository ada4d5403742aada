// ViewItemTableCell: one TD or TH of a laid-out table. Not an item itself: it
// holds a block list in which its content lays out like a small page, and
// answers the table's questions: spans, minimum and maximum width, height at
// a width, where its slot and content lie and where its content goes for
// each vertical alignment.
#pragma once

#include <memory>
#include <optional>

#include "engine/layout/items/cell_base.h"
#include "engine/layout/lines/view_block_list.h"
#include "engine/tables/items/table_attributes.h"
#include "engine/tables/items/table_cell_emptiness.h"
#include "engine/tables/items/table_cell_text_widths.h"
#include "platform/base/system/windef.h"

class CDC32;
class NestedLayoutRef;
struct Run;
class ViewBlockList;
class ViewItemTable;
class ViewItemTableRow;
class TableCellViewCache;
class ViewStyleResolver;
struct BlockLayoutContext;
struct RunPos;

inline constexpr int kMaxCellColSpan = 100;
inline constexpr int kMaxCellRowSpan = 32767;

// A background as tables and cells keep it: a colour or none.
struct TableBackground {
  bool hasColor = false;
  COLORREF color = 0;
};

// Lays a cell's or caption's list out completely with the layouter of the
// table's list; an empty container gets an empty list of height 0.
void LayoutNestedList(ViewBlockList* list, ViewItemTable* table, const LayoutParams& p, CDC32* dc);

// BGCOLOR, then the run's CSS background colour.
TableBackground ReadBackground(Run* run, ViewStyleResolver* resolver);

enum CellVAlign : int { kVAlignTop = 0, kVAlignMiddle = 1, kVAlignBottom = 2, kVAlignBaseline = 3 };

// The width of a space in the text style at pos, measured in that style's
// font rather than whichever font an earlier layout left in the DC, so that
// cells may be measured in any order.
int MeasureSpaceAt(BlockLayoutContext* ctx, const RunPos& pos);

class ViewItemTableCell : public CellBase {
 public:
  ViewItemTableCell(ViewItemTableRow* row, Run* cellRun, BlockLayoutContext* ctx);
  ~ViewItemTableCell() override;
  ViewItemTableCell(const ViewItemTableCell&) = delete;
  ViewItemTableCell& operator=(const ViewItemTableCell&) = delete;

  Run* GetCellRun() override { return run; }
  ViewItemTable* Table() const;

  void ReadCellAttributes(BlockLayoutContext* ctx);
  int GetEffectiveColumnSpan(int column) const;
  int GetEffectiveRowSpan(int rowIndex) const;
  // The WIDTH in pixels (0 when none), computed once.
  int GetFixedWidth() override;
  // The width as written ("%d" or "%d%"), 0 when the cell gives none.
  int GetWidthText(CString* text);

  int GetMinimumWidth(BlockLayoutContext* ctx, bool emptyColumn);
  int GetMaximumWidth(BlockLayoutContext* ctx, bool emptyColumn);
  int MeasureMinimumWidth(BlockLayoutContext* ctx, bool emptyColumn);
  int MeasureMaximumWidth(BlockLayoutContext* ctx, bool emptyColumn);
  void LayoutAtWidth(BlockLayoutContext* ctx, int w);
  // Content size plus insets; minimum stands in for a content at most one
  // pixel wide while the fixed width is unknown (-1 never).
  SIZE GetContentExtent(int minimum);
  int GetFirstBaseline() const;

  // Relative to the slot's top-left, for a slot of height h.
  RECT GetSlotRect(int h) const;
  RECT GetContentRect(int h) const;
  // Puts the content list in the slot at (x, y) of the table item.
  void PlaceContent(int x, int y, int h);
  void Draw(CDC32* dc, int x, int y, int h, ViewStyleResolver* resolver);
  // The CSS borders of the cell's box around the slot (view coordinates);
  // with expandedTables every side at least 1 wide.
  void DrawBorders(CDC32* dc, const RECT& slot, bool expandedTables);
  bool ContainsPoint(POINT p, int x, int y, int h) const;
  void ClampToRowHeight(int h);

  ViewBlockList* List() const;
  // The narrowest and the unwrapped content width from the cell's words
  // alone, where they decide them exactly and no layout is needed.
  CellTextWidths WordWidths(BlockLayoutContext* ctx, CellWidthsWanted wanted) const;

  ViewItemTableRow* row;
  Run* run;
  RECT drawnRect{0, 0, 0, 0};
  int rowSpan = 1;
  int columnSpan = 1;
  TableBackground background;
  int verticalAlignment = kVAlignMiddle;
  int horizontalAlignment = 0;
  int noWrap = 0;
  // Read with the other attributes while the cell's markup is at hand: the
  // width passes ask them of every cell, some more than once.
  TableSize specifiedWidth;
  TableSize specifiedHeight;
  int blankOrEmpty = 1;  // empty by the lenient test
  int empty = 1;
  int width = -1;
  int height = -1;
  int minimumWidth = -1;
  int maximumWidth = -1;
  int fixedWidth = -1;
  // Border + half spacing + padding on each side.
  RECT insets{0, 0, 0, 0};
  // The border widths of the cell's box.
  RECT boxBorders{0, 0, 0, 0};

 private:
  // What the emptiness and insets were worked out for.
  struct ReadKey {
    int renderFlags = -1;
    int contentWidth = -1;
    ViewStyleResolver* resolver = nullptr;
    bool expanded = false;
    bool operator==(const ReadKey&) const = default;
  };

  // The empty flag and the insets, worked out again only when what they
  // depend on changed since the last time.
  void ReadEmptinessAndInsets(BlockLayoutContext* ctx);
  void ComputeInsets(BlockLayoutContext* ctx);
  LayoutParams ListParams(BlockLayoutContext* ctx, int listWidth, int mode, int forceNoWrap) const;
  // Lays the content list out completely at width, mode and wrapping.
  void LayoutList(BlockLayoutContext* ctx, int listWidth, int mode, int forceNoWrap);
  // Takes over a layout the cell run's cache kept from an earlier layout.
  void AdoptCachedLayout(NestedLayoutRef* stored);
  // Width and height from laying the content out in a measuring mode.
  void MeasureByLayout(BlockLayoutContext* ctx, int mode, int forceNoWrap, int floor);
  int EmptyHeight() const;
  TableCellViewCache* ViewCache();
  int Floor(BlockLayoutContext* ctx, bool emptyColumn) const;

  // Shared, by count, with the cell run's cache, so that the next layout of
  // the same cell at the same width takes it over instead of laying out again.
  // Made on first use: a cell that takes over a kept layout makes none.
  mutable NestedLayoutRef* nested_ = nullptr;
  ReadKey readFor_;
  // Both emptiness tests without render flags, read with the attributes;
  // the lenient one as the layout's flags render the cell, read with the
  // empty flag.
  CellEmptiness unflaggedEmptiness_;
  bool blankAsRendered_ = true;
  // The unwrapped width the minimum pass read from the words, none where
  // the layout settles it; unset until that pass measured the cell.
  std::optional<std::optional<int>> minimumPassWords_;
  // The run's cache, made and found once: a cell lives for one layout of
  // its table, in which no edit replaces it.
  TableCellViewCache* viewCache_ = nullptr;
  bool viewCacheRead_ = false;
};
