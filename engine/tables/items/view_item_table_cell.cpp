/*
 * Turns one table cell run into widths, a laid-out list of lines and painted pixels. The
 * constructor reads the markup, the width passes measure a minimum and then a maximum,
 * LayoutAtWidth fills the nested list for the width finally given, PlaceContent shifts that list
 * inside the row's height, and Draw paints it. The passes share the insets and emptiness flags,
 * which must be read before anything is measured, and the nested list, which a measuring layout
 * overwrites. Widths and finished layouts are also kept in the run's view cache, so a later cell
 * object for the same run can take them over instead of laying out again.
 */
#include "engine/tables/items/view_item_table_cell.h"

#include <algorithm>

#include "engine/edit/tables/table_grid_model.h"
#include "engine/layout/boxes/view_item_box.h"
#include "engine/layout/lines/line_layouter.h"
#include "engine/layout/lines/styled_text.h"
#include "engine/layout/lines/view_block_list.h"
#include "engine/layout/paint/view_item_box_paint.h"
#include "engine/layout/styles/background_style.h"
#include "engine/layout/styles/tag_default_margins.h"
#include "engine/layout/styles/view_cache.h"
#include "engine/layout/styles/view_style_resolver.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/positions/run_pos.h"
#include "engine/model/runs/run.h"
#include "engine/tables/decorators/table_decoration_host.h"
#include "engine/tables/decorators/table_decorator.h"
#include "engine/tables/items/table_attributes.h"
#include "engine/tables/items/table_cell_content_measures.h"
#include "engine/tables/items/table_cell_emptiness.h"
#include "engine/tables/items/view_item_table.h"
#include "engine/tables/outlines/outline_collection.h"
#include "foundation/desktop/html_color.h"
#include "foundation/drawing/dc32.h"

namespace {

// Cached measures of a cell run, by the expanded-tables flag.
constexpr int kCachedMinimum = 0;
constexpr int kCachedMaximum = 2;

// Slots 0 and 1 hold the minimum width, plain and expanded, and slots 2 and 3 the maximum. A
// negative entry counts as not measured yet. Without a cache the result is null, so callers test
// the pointer before reading or storing.
int* CachedMeasure(TableCellViewCache* cache, int which, bool expanded) {
  return cache ? &cache->measures[which + (expanded ? 1 : 0)] : nullptr;
}

// A missing, empty or unrecognised value gives the fallback, which is how a cell inherits from its
// row and the row from the default.
int VerticalAlignmentOf(Run* run, int fallback) {
  const char16_t* v = run ? run->GetAttribute(ATTR_VALIGN, nullptr, false) : nullptr;
  if (!v || !*v) return fallback;
  if (ValueStartsKeyword(v, u"top")) return kVAlignTop;
  if (ValueStartsKeyword(v, u"middle") || ValueStartsKeyword(v, u"center")) return kVAlignMiddle;
  if (ValueStartsKeyword(v, u"bottom")) return kVAlignBottom;
  if (ValueStartsKeyword(v, u"baseline")) return kVAlignBaseline;
  return fallback;
}

// Halves of a span of n pixels inside a slot of size total, meeting in the
// middle when the slot is too small.
void Inside(int total, int before, int after, LONG* first, LONG* last) {
  int a = before;
  int b = total - after;
  // With total 4 and 3 pixels wanted on both sides, a is 3 and b is 1, so both become 2. The
  // result is an empty span rather than an inverted one.
  if (b < a) a = b = (a + b) / 2;
  *first = a;
  *last = b;
}

}  // namespace

// Both the measuring passes and the final layout come through here. The block layouter is borrowed
// from the list that holds the table, and is null when the table has no owner list.
void LayoutNestedList(ViewBlockList* list, ViewItemTable* table, const LayoutParams& p, CDC32* dc) {
  BlockLayouter* layouter = table->ownerList ? table->ownerList->GetBlockLayouter() : nullptr;
  list->SetLayoutParams(p);
  // A container without children has no run for a line: nothing to lay out.
  if (!p.start.run || !p.start.run->GetFirstChild()) {
    // Items go before their block, and the block pointers leave the list only after the loop,
    // since the loop walks that same collection.
    for (ViewBlock* block : list->blocks) {
      block->DeleteItems(list->RootBox(), 0);
      delete block;
    }
    list->RemoveBlocks(0, list->BlockCount());
    list->height = list->contentWidth = list->overflowWidth = 0;
    // An empty result still counts as complete; otherwise LayoutAtWidth would refuse to reuse it
    // and lay the cell out again on each call.
    list->complete = 1;
    return;
  }
  list->SetBlockLayouter(layouter);
  // Content that makes no line ends the cell's layout, not the page's.
  try {
    list->LayoutAllUntilLineless(dc);
  } catch (const LayoutPaginationError&) {
    // Raised by a list nested in the cell's own, as a float's.
  }
}

// Selects the font at the position into the context's DC and leaves it selected. If no style is
// found, the space is measured in whatever font is already there. The result is at least 1.
int MeasureSpaceAt(BlockLayoutContext* ctx, const RunPos& pos) {
  ViewTextStyle style;
  if (ctx->resolver && ctx->resolver->GetTextStyleAt(pos, &style)) SelectStyle(ctx->dc, style);
  return std::max<int>(1, ctx->dc->GetTextExtent(u" ", 1).cx);
}

// BGCOLOR is read first and a CSS colour then replaces it, so CSS wins when both are set. Text
// that does not parse as a colour leaves hasColor as it was.
TableBackground ReadBackground(Run* run, ViewStyleResolver* resolver) {
  TableBackground bg;
  if (const char16_t* text = run ? run->GetAttribute(ATTR_BGCOLOR, nullptr, false) : nullptr) {
    CString value(text);
    HTMLColor color;
    if (ParseHTMLColor(value, color)) {
      bg.hasColor = true;
      bg.color = 0x02000000 | RGB(color.red, color.green, color.blue);
    }
  }
  COLORREF css = 0;
  if (resolver && run && resolver->GetBackgroundColor(run, &css)) {
    bg.hasColor = true;
    bg.color = css;
  }
  return bg;
}

// The row, its table and the run must be valid here, because reading the attributes uses all
// three. The context may be null; then the background comes from BGCOLOR or the row alone.
ViewItemTableCell::ViewItemTableCell(ViewItemTableRow* owner, Run* cellRun, BlockLayoutContext* ctx)
    : row(owner), run(cellRun) {
  ReadCellAttributes(ctx);
}

// The nested layout is reference counted and can outlive this cell in the run's cache. The back
// pointer is cleared only if it still names this cell, because another cell may have adopted the
// layout meanwhile. The row's table must still exist, as the release needs it.
ViewItemTableCell::~ViewItemTableCell() {
  if (!nested_) return;
  if (nested_->List()->layoutCell == this) nested_->List()->layoutCell = nullptr;
  nested_->Release(row->table);
}

// Creates the nested layout on first use, even from const methods, so the result can be used
// without a null test.
ViewBlockList* ViewItemTableCell::List() const {
  if (!nested_) {
    nested_ = new NestedLayoutRef(row->table, POINT{0, 0}, 0, 0);
    nested_->List()->layoutCell = const_cast<ViewItemTableCell*>(this);
  }
  return nested_->List();
}

ViewItemTable* ViewItemTableCell::Table() const { return row->table; }

// The separate flag remembers a null answer too, so a run without a cache of this type is looked
// up only once per cell.
TableCellViewCache* ViewItemTableCell::ViewCache() {
  if (!viewCacheRead_) {
    viewCache_ = dynamic_cast<TableCellViewCache*>(GetOrCreateViewCache(run, true));
    viewCacheRead_ = true;
  }
  return viewCache_;
}

void ViewItemTableCell::ReadCellAttributes(BlockLayoutContext* ctx) {
  // Only the presence of the attribute counts, whatever its value.
  noWrap = run->GetAttribute(ATTR_NOWRAP, nullptr, false) ? 1 : 0;
  rowSpan = static_cast<int>(ReadCellSpan(run->GetAttribute(ATTR_ROWSPAN, nullptr, false), kMaxCellRowSpan));
  columnSpan = static_cast<int>(ReadCellSpan(run->GetAttribute(ATTR_COLSPAN, nullptr, false), kMaxCellColSpan));
  background = ReadBackground(run, ctx ? ctx->resolver : nullptr);
  // A cell without a colour of its own takes the row's, which must therefore be read before its
  // cells are built.
  if (!background.hasColor && row->background.hasColor) background = row->background;
  // A negative row value means not read yet. The first cell built resolves it for the whole row,
  // and later cells use it as their fallback.
  if (row->verticalAlignment < 0) row->verticalAlignment = VerticalAlignmentOf(row->run, kVAlignMiddle);
  verticalAlignment = VerticalAlignmentOf(run, row->verticalAlignment);
  specifiedWidth = ReadTableSize(run, Table()->resolver, false);
  specifiedHeight = ReadTableSize(run, Table()->resolver, true);
  unflaggedEmptiness_ = ReadCellEmptiness(run, 0);
  blankOrEmpty = unflaggedEmptiness_.lenient ? 1 : 0;
  const char16_t* align = run->GetAttribute(ATTR_ALIGN, nullptr, false);
  horizontalAlignment = 0;
  if (ValueStartsKeyword(align, u"left"))
    horizontalAlignment = 0;
  else if (ValueStartsKeyword(align, u"center"))
    horizontalAlignment = 1;
  else if (ValueStartsKeyword(align, u"right"))
    horizontalAlignment = 2;
}

// A span is cut at the table's edge but never drops below 1: COLSPAN 5 at column 2 of a 4-column
// table covers 2 columns.
int ViewItemTableCell::GetEffectiveColumnSpan(int column) const {
  return std::max(1, std::min(columnSpan, Table()->columnCount - column));
}

int ViewItemTableCell::GetEffectiveRowSpan(int rowIndex) const {
  return std::max(1, std::min(rowSpan, Table()->RowCount() - rowIndex));
}

// Negative means not worked out yet, and 0 means no fixed width. A percentage is not fixed, so it
// also gives 0.
int ViewItemTableCell::GetFixedWidth() {
  if (fixedWidth < 0) fixedWidth = specifiedWidth.type == 0 ? specifiedWidth.value : 0;
  return fixedWidth;
}

// Reads the run again instead of using specifiedWidth. A percentage of 50 gives the text "50%" and
// returns 50; with no width the text is emptied and 0 is returned. The text pointer may be null.
int ViewItemTableCell::GetWidthText(CString* text) {
  const TableSize size = ReadTableSize(run, Table()->resolver, false);
  if (size.type == -1) {
    if (text) text->Empty();
    return 0;
  }
  if (text) text->Format(size.type == 1 ? u"%d%s" : u"%d", size.value, u"%");
  return size.value;
}

// Must run before the empty flag, the insets or Floor are used. The key holds the inputs that can
// change the answer, so a different resolver, render flag, table width or expanded state forces a
// new read.
void ViewItemTableCell::ReadEmptinessAndInsets(BlockLayoutContext* ctx) {
  // The width passes and the final layout ask alike, and each would walk the
  // cell's content and ask its box again.
  const ReadKey key{ctx->renderFlags, Table()->contentWidth, ctx->resolver, Table()->ExpandedTables()};
  if (readFor_ == key) return;
  // Without render flags the cell's markup answered both tests already.
  const CellEmptiness e = ctx->renderFlags ? ReadCellEmptiness(run, ctx->renderFlags) : unflaggedEmptiness_;
  // The strict test decides whether the cell is treated as having no content at all. The lenient
  // one only marks it as blank, which Floor uses to keep room for a space.
  empty = e.strict ? 1 : 0;
  blankAsRendered_ = e.lenient;
  ComputeInsets(ctx);
  readFor_ = key;
}

void ViewItemTableCell::ComputeInsets(BlockLayoutContext* ctx) {
  ViewItemTable* t = Table();
  // The borders and padding the root box of the cell's list gets: its CSS,
  // else the table's cell border and CELLPADDING.
  BoxMetrics box;
  if (ctx && ctx->resolver) {
    box = ctx->resolver->GetBoxMetrics(run, t->contentWidth, 1);
  } else {
    const CellDefaultInsets d = TagDefaultCellInsets(run);
    box.borders = {d.border, d.border, d.border, d.border};
    box.paddings = {d.padding, d.padding, d.padding, d.padding};
  }
  // Expansion comes before the borders are copied and the insets summed, so EmptyHeight and the
  // widths both include it.
  if (t->ExpandedTables()) ExpandCellInsets(&box.borders, &box.paddings);
  boxBorders = box.borders;
  // Each side carries half the cell spacing, with the odd pixel at the right and bottom: spacing 3
  // gives 1 on the left and 2 on the right. GetSlotRect splits it the same way, and the two must
  // stay in step.
  insets.left = box.borders.left + t->spacingX / 2 + box.paddings.left;
  insets.right = box.borders.right + (t->spacingX + 1) / 2 + box.paddings.right;
  insets.top = box.borders.top + t->spacingY / 2 + box.paddings.top;
  insets.bottom = box.borders.bottom + (t->spacingY + 1) / 2 + box.paddings.bottom;
}

// The range runs from just inside the start of the cell's run to just inside its end. Without an
// owner list the view is null and the view height 0. NOWRAP on the cell applies even when the
// caller does not force it.
LayoutParams ViewItemTableCell::ListParams(BlockLayoutContext* ctx, int listWidth, int mode, int forceNoWrap) const {
  ViewBlockList* owner = ctx->list;
  LayoutParams p;
  p.width = std::max(0, listWidth);
  p.viewHeight = owner ? owner->viewHeight : 0;
  p.linesPerBlock = owner ? owner->linesPerBlock : 10;
  p.resolver = ctx->resolver;
  p.start.Set(run, kOffsetInsideStart);
  p.end.Set(run, kOffsetInsideEnd);
  p.view = owner ? owner->view : nullptr;
  p.noWrap = forceNoWrap || noWrap;
  p.mode = mode;
  return p;
}

// Measuring uses the cell's one nested list, so afterwards its lines suit the measuring width.
// LayoutAtWidth has to follow before the cell is placed or drawn.
void ViewItemTableCell::LayoutList(BlockLayoutContext* ctx, int listWidth, int mode, int forceNoWrap) {
  LayoutNestedList(List(), Table(), ListParams(ctx, listWidth, mode, forceNoWrap), ctx->dc);
  List()->layoutCell = this;
}

// The caller must make sure the stored layout is not already this cell's own: the clean-up of the
// old one would then clear the back pointer just set. The reference is taken before the old one is
// released, and live items are attached once the list has its new parent and cell.
void ViewItemTableCell::AdoptCachedLayout(NestedLayoutRef* stored) {
  stored->AddRef();
  stored->List()->parent = row->table;
  stored->List()->layoutCell = this;
  NestedLayoutRef* old = nested_;
  nested_ = stored;
  if (old) {
    if (old->List()->layoutCell == this) old->List()->layoutCell = nullptr;
    old->Release(row->table);
  }
  stored->List()->AttachLiveItems();
}

// Padding does not count. Box borders of 1 and 1 with spacing 2 give 4; with no box borders, the
// table's cell border is counted twice in their place.
int ViewItemTableCell::EmptyHeight() const {
  const int borders = boxBorders.top + boxBorders.bottom;
  return (borders < 1 ? 2 * Table()->cellBorderY : borders) + Table()->spacingY;
}

// The least width for a cell that looks blank but is not strictly empty is that of one space. In
// an empty column it is raised to 10, so a space of 4 gives 10 and one of 12 stays 12.
int ViewItemTableCell::Floor(BlockLayoutContext* ctx, bool emptyColumn) const {
  int floor = 0;
  if (!empty && blankAsRendered_ && ctx->dc) floor = MeasureSpaceAt(ctx, RunPos{run, kOffsetInsideStart});
  if (emptyColumn && floor <= 10) floor = 10;
  return floor;
}

// Strips the root box's own sides from the measured sizes, takes the largest, and adds the insets,
// which also hold the spacing. With a content box of 50, list content of 60 less sides of 8, and
// overflow reaching 70 less 4 at the left, the candidates are 50, 52 and 66; insets of 5 and 5
// make the width 76.
SIZE ViewItemTableCell::GetContentExtent(int minimum) {
  const ViewItemBox* box = List()->RootBox();
  if (!box) return SIZE{0, 0};
  // The content box, or what reached past it.
  const RECT content = box->GetContentRect();
  const int sides = box->borders.left + box->padding.left + box->padding.right + box->borders.right;
  const int ends = box->borders.top + box->padding.top + box->padding.bottom + box->borders.bottom;
  // Items that reach past the box end where the list's overflow does.
  const int overflow = List()->overflowWidth - box->borders.left - box->padding.left;
  int contentWidth = std::max({static_cast<int>(content.right - content.left), List()->contentWidth - sides, overflow});
  const int contentHeight = std::max<int>(content.bottom - content.top, List()->height - ends);
  if (minimum >= 0 && contentWidth <= 1 && fixedWidth < 0) contentWidth = minimum;
  return SIZE{contentWidth + insets.left + insets.right, contentHeight + insets.top + insets.bottom};
}

// Estimates the widths from the text without laying out lines. An empty result tells the caller to
// fall back to MeasureByLayout, as happens for an empty cell or a table without an owner list.
CellTextWidths ViewItemTableCell::WordWidths(BlockLayoutContext* ctx, CellWidthsWanted wanted) const {
  // A cell measured from its words is given no height: only a table
  // measured itself reads the heights the measuring layouts give its cells,
  // and they count only where they can move a line beside a float.
  ViewBlockList* lines = Table()->ownerList;
  if (empty || !lines || Table()->MeasuredHeightsReachFloats()) return {};
  CellContentMeasurer measurer(const_cast<ViewItemTableCell*>(this), ctx, lines, ListParams(ctx, 0, 1, 1));
  const CellContentMeasures measures = measurer.Measures();
  return MeasureCellText(run, ctx->resolver, ctx->dc, lines, wanted, measures);
}

// The list is laid out at width 0, so the extent that comes back is what the content itself
// demands. The minimum pass uses mode 0 and lets lines wrap unless NOWRAP is set; the maximum pass
// uses mode 1 and forbids wrapping.
void ViewItemTableCell::MeasureByLayout(BlockLayoutContext* ctx, int mode, int forceNoWrap, int floor) {
  LayoutList(ctx, 0, mode, forceNoWrap);
  if (empty) {
    width = insets.left + insets.right;
    height = EmptyHeight();
    return;
  }
  const SIZE extent = GetContentExtent(floor);
  width = extent.cx;
  height = extent.cy;
}

int ViewItemTableCell::MeasureMinimumWidth(BlockLayoutContext* ctx, bool emptyColumn) {
  ReadEmptinessAndInsets(ctx);
  const int floor = Floor(ctx, emptyColumn);
  GetFixedWidth();
  const CellTextWidths words = WordWidths(ctx, CellWidthsWanted::kBoth);
  // The narrowest word is the minimum only if lines may break between words, so a NOWRAP cell is
  // measured by layout.
  if (words.narrowest && !noWrap)
    width = *words.narrowest + insets.left + insets.right;
  else
    MeasureByLayout(ctx, 0, 0, floor);
  width = std::max(width, floor);
  minimumWidth = width;
  // The maximum pass would read the same words: their line waits for it in
  // the run's cache, which it reads first, and in the cell.
  minimumPassWords_ = words.unwrapped;
  // A fixed width of 1 or more decides the maximum by itself, so the line measured from words must
  // not be cached for such a cell.
  if (words.unwrapped && fixedWidth < 1)
    if (int* cached = CachedMeasure(ViewCache(), kCachedMaximum, Table()->ExpandedTables()))
      *cached = std::max<int>(*words.unwrapped + insets.left + insets.right, floor);
  return minimumWidth;
}

// Expects the minimum pass to have run, since a fixed width may not undercut its result: insets of
// 4 and 4 with a fixed width of 100 give 108, but a minimum of 130 gives 130.
int ViewItemTableCell::MeasureMaximumWidth(BlockLayoutContext* ctx, bool emptyColumn) {
  ReadEmptinessAndInsets(ctx);
  if (GetFixedWidth() >= 1) {
    maximumWidth = width = std::max(minimumWidth, insets.left + insets.right + fixedWidth);
    height = 0;
    return maximumWidth;
  }
  const int floor = Floor(ctx, emptyColumn);
  const std::optional<int> words =
      minimumPassWords_ ? *minimumPassWords_ : WordWidths(ctx, CellWidthsWanted::kUnwrappedOnly).unwrapped;
  if (words)
    width = *words + insets.left + insets.right;
  else
    MeasureByLayout(ctx, 1, 1, floor);
  width = std::max(width, floor);
  maximumWidth = width;
  return maximumWidth;
}

int ViewItemTableCell::GetMinimumWidth(BlockLayoutContext* ctx, bool emptyColumn) {
  const bool expanded = Table()->ExpandedTables();
  int* cached = CachedMeasure(ViewCache(), kCachedMinimum, expanded);
  if (cached && *cached >= 0) {
    // A cached width skips the measuring that would have read these, and later steps still need
    // the insets and the empty flag.
    ReadEmptinessAndInsets(ctx);
    return width = minimumWidth = *cached;
  }
  MeasureMinimumWidth(ctx, emptyColumn);
  if (cached) *cached = minimumWidth;
  return minimumWidth;
}

int ViewItemTableCell::GetMaximumWidth(BlockLayoutContext* ctx, bool emptyColumn) {
  GetFixedWidth();
  const bool expanded = Table()->ExpandedTables();
  int* cached = CachedMeasure(ViewCache(), kCachedMaximum, expanded);
  // The cached maximum may have been stored by the minimum pass, or for an earlier cell object, so
  // it is raised to this cell's minimum before use.
  if (cached && *cached >= 0) return width = maximumWidth = std::max(*cached, minimumWidth);
  MeasureMaximumWidth(ctx, emptyColumn);
  if (cached) *cached = maximumWidth;
  return maximumWidth;
}

void ViewItemTableCell::LayoutAtWidth(BlockLayoutContext* ctx, int w) {
  ReadEmptinessAndInsets(ctx);
  const int fixed = GetFixedWidth();
  // A fixed width smaller than the slot narrows only the content. With w 200, fixed 120 and
  // spacing 3, the list gets 120 - 2 - 1 = 117, while the cell's width stays 200.
  const int outer = fixed > 0 && fixed < w ? fixed : w;
  // The list spans the slot; its root box keeps the cell's borders and
  // padding.
  const int spacing = Table()->spacingX;
  const LayoutParams p = ListParams(ctx, outer - (spacing + 1) / 2 - spacing / 2, Table()->ContentMode(), 0);
  const int expanded = Table()->ExpandedTables() ? 1 : 0;
  TableCellViewCache* cache = ViewCache();
  NestedLayoutRef* stored = cache ? cache->GetNestedLayout() : nullptr;
  // A stored layout is reused only if it is complete, its view still stands and each layout
  // parameter matches. A new parameter that affects lines must be compared here too, or cells
  // would show stale lines.
  auto fits = [&](NestedLayoutRef* n) {
    const ViewBlockList* l = n->List();
    return n->value == expanded && l->complete && l->width == p.width && l->viewHeight == p.viewHeight &&
           l->linesPerBlock == p.linesPerBlock && l->start == p.start && l->end == p.end && l->mode == p.mode &&
           l->noWrap == p.noWrap && l->resolver == p.resolver && l->view == p.view && l->ViewStands();
  };
  if (stored && fits(stored)) {
    // The layout may already be this cell's own, in which case adopting it would clear its link to
    // the cell.
    if (stored != nested_) AdoptCachedLayout(stored);
  } else {
    // A stored layout held by another cell is about to be replaced, so its live items are detached
    // before the new lines are made.
    if (stored && stored != nested_) stored->List()->DetachLiveItems();
    LayoutNestedList(List(), Table(), p, ctx->dc);
    // Remembers which expanded state the lines were made for; the reuse test above compares it.
    nested_->value = expanded;
    // A layout made without a view is not kept, and storing null also drops the older one.
    if (cache) cache->SetNestedLayout(p.view ? nested_ : nullptr);
  }
  // The content box spans the list's width, however little the cell holds:
  // an empty cell fills its column as any other.
  const SIZE extent = GetContentExtent(-1);
  // Content that cannot fit makes the cell wider than asked, unless a smaller fixed width applies.
  // Callers must read width back instead of assuming w.
  width = fixed > 0 && fixed < w ? w : std::max(static_cast<int>(extent.cx), w);
  height = empty && !Table()->ExpandedTables() ? EmptyHeight() : extent.cy;
}

// Measured from the top of the nested list to the baseline of its first item, or 0 when there are
// no lines. PlaceContent compares it with the row's tallest baseline.
int ViewItemTableCell::GetFirstBaseline() const {
  if (List()->BlockCount() == 0 || List()->Block(0)->items.empty()) return 0;
  const ViewBlock* block = List()->Block(0);
  const ViewItem* first = block->items.front();
  return block->y + first->rect.top + first->lineAscent;
}

// The cell's area without the spacing around it, relative to the cell's own corner: width 50 with
// spacing 3 runs from 1 to 48.
RECT ViewItemTableCell::GetSlotRect(int h) const {
  const int sx = Table()->spacingX;
  const int sy = Table()->spacingY;
  RECT r{};
  Inside(width, sx / 2, (sx + 1) / 2, &r.left, &r.right);
  Inside(h, sy / 2, (sy + 1) / 2, &r.top, &r.bottom);
  return r;
}

RECT ViewItemTableCell::GetContentRect(int h) const {
  RECT r{};
  Inside(width, insets.left, insets.right, &r.left, &r.right);
  Inside(h, insets.top, insets.bottom, &r.top, &r.bottom);
  return r;
}

// Needs the final layout, and for baseline alignment the row's tallest baseline as well. Top
// alignment keeps a shift of 0, and content taller than the slot also starts at the top for middle
// and bottom, so its first lines stay in view.
void ViewItemTableCell::PlaceContent(int x, int y, int h) {
  RECT slot = GetSlotRect(h);
  const int slotHeight = slot.bottom - slot.top;
  // The border box: the list's root box, which holds the cell's borders and
  // padding.
  const ViewItemBox* box = List()->RootBox();
  const int boxHeight = box ? static_cast<int>(box->GetBorderRect().bottom - box->GetBorderRect().top) : List()->height;
  int shift = 0;
  switch (verticalAlignment) {
    case kVAlignMiddle:
      if (slotHeight > boxHeight) shift = (slotHeight - boxHeight) / 2;
      break;
    case kVAlignBottom:
      if (slotHeight > boxHeight) shift = slotHeight - boxHeight;
      break;
    case kVAlignBaseline: {
      const int d = row->tallestBaseline - GetFirstBaseline();
      if (d > 0) {
        shift = d;
        // The shift is reduced by what would hang out below, but not past 0. With slot 1 to 35, a
        // box of 30 and a shift of 8, the overflow is 4 and the shift becomes 4.
        const int overflow = slot.top + shift + boxHeight - slot.bottom;
        if (overflow > 0) shift -= std::min(overflow, shift);
      }
      break;
    }
    default: break;
  }
  List()->SetOffset(x + slot.left, y + slot.top + shift);
}

// Paints from back to front: colour, image, frame, then content. The content appears at the offset
// PlaceContent stored in the list, so x and y here move only the slot and must agree with that
// call.
void ViewItemTableCell::Draw(CDC32* dc, int x, int y, int h, ViewStyleResolver* resolver) {
  RECT slot = RectOffset(GetSlotRect(h), x, y);
  // Recorded before the clip test, so it is current even for a cell that is not painted.
  drawnRect = slot;
  RECT clip{};
  // Cells are skipped only when a usable clip box misses them. If the clip box is empty or cannot
  // be read, the cell is drawn, and the slot stands in for the clip below.
  if (dc->GetClipBox(&clip) > NULLREGION && !RectsMeet(slot, clip)) return;
  if (background.hasColor) dc->FillSolidRectLogical(slot, background.color & 0xFFFFFF);
  PaintRunBackgroundImage(run, resolver, dc, slot, clip.right > clip.left ? clip : slot);
  // The view's decorator draws the cell's frame; a view without one shows
  // the CSS borders alone.
  TableDecorationHost* view = Table()->Services();
  if (TableDecorator* decorator = view ? view->GetTableDecorator() : nullptr)
    decorator->DrawBox(*this, dc, slot, Table()->ExpandedTables(), false, *view);
  else
    DrawBorders(dc, slot, Table()->ExpandedTables());
  // An empty cell still gets its background and the decorator's frame; only its lines are left
  // out.
  if (empty) return;
  // The regions inside the cell draw over the whole page at the end of the
  // paint, as the page's own do.
  if (!dc->m_bPrinting) DeferListOutlines(List(), clip.right > clip.left ? clip : slot);
  for (ViewBlock* block : List()->blocks)
    for (ViewItem* item : block->items) item->Draw(dc, List(), resolver);
}

void ViewItemTableCell::DrawBorders(CDC32* dc, const RECT& slot, bool expandedTables) {
  const ViewItemBox* box = List()->RootBox();
  ViewItemTable* table = Table();
  if (empty || !box || !table->resolver) return;
  RECT widths = box->borders;
  if (expandedTables) {
    widths.left = std::max<LONG>(widths.left, 1);
    widths.top = std::max<LONG>(widths.top, 1);
    widths.right = std::max<LONG>(widths.right, 1);
    widths.bottom = std::max<LONG>(widths.bottom, 1);
  }
  // A table with a border sets each cell in, dark at the top and left and
  // light at the bottom and right, as the table stands out; the sides CSS
  // styles speak for.
  BorderLook look;
  bool styled = table->hasBorder != 0;
  if (styled)
    for (int side = 0; side < 4; ++side) {
      look.styles[side] = kBorderSolid;
      // Sides 0 and 3 are the top and left ones.
      look.colors[side] = (side == 0 || side == 3 ? table->borderDark : table->borderLight) & 0xFFFFFF;
    }
  BorderLook css;
  if (table->resolver->GetBorderStyles(run, &css))
    for (int side = 0; side < 4; ++side)
      if (css.styles[side] != kBorderNone) {
        look.styles[side] = css.styles[side];
        look.colors[side] = css.colors[side];
        styled = true;
      }
  if (!styled) return;
  const RECT inner{slot.left + widths.left, slot.top + widths.top, slot.right - widths.right,
                   slot.bottom - widths.bottom};
  DrawBoxBorders(dc, slot, inner, look.styles, look.colors);
}

// Points on the frame, and one pixel inside it, do not count. For a slot from 0 to 50 and a cell
// border of 1, x must be from 2 to 47. The left and top insets serve the opposite sides too, and a
// slot too small for both contains no point.
bool ViewItemTableCell::ContainsPoint(POINT p, int x, int y, int h) const {
  const ViewItemTable* t = Table();
  RECT r = RectOffset(GetSlotRect(h), x, y);
  const int dx = t->hasBorder ? t->cellBorderX + 1 : static_cast<int>(t->borders.left) + 1;
  const int dy = t->hasBorder ? t->cellBorderY + 1 : static_cast<int>(t->borders.top) + 1;
  return p.x >= r.left + dx && p.x < r.right - dx && p.y >= r.top + dy && p.y < r.bottom - dy;
}

// Cells with content keep their laid-out height, so a short row does not cut their list.
void ViewItemTableCell::ClampToRowHeight(int h) {
  if (empty) List()->ClampHeight(h);
}
