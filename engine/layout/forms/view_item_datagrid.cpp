/*
 * Lays out and draws a data grid or data list as columns of template cells, where a cell holds a
 * nested block list of its own. Layout drives the work: BuildColumns collects the cells,
 * MeasureCell finds their narrowest and widest sizes, ComputeDatagridWidths shares out the width,
 * LayoutCell lays the cells out at it and PlaceCells positions them. Drawing, hit testing and the
 * position searches read what that pass left in columns, so they need a Layout first.
 */
#include "engine/layout/forms/view_item_datagrid.h"

#include <algorithm>

#include "engine/layout/forms/datagrid_widths.h"
#include "engine/layout/items/view_item_registry.h"
#include "engine/layout/lines/layout_view_host.h"
#include "engine/layout/lines/view_block.h"
#include "engine/layout/lines/view_block_list.h"
#include "engine/layout/styles/view_cache.h"
#include "engine/layout/styles/view_style_resolver.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/names/tag_registry.h"
#include "engine/model/runs/run.h"
#include "engine/model/tag_rules/third_party_tag_lookup.h"
#include "foundation/drawing/dc32.h"
#include "platform/win/input/cursor.h"

namespace {

// Measures kept in a template's view cache.
enum : int { kCachedMinWidth = 0, kCachedMinHeight = 1, kCachedMaxWidth = 2, kCachedMaxHeight = 3 };

// The name is looked up on the first call and the id kept, so the tree walks compare plain
// numbers.
int TemplateColumnTag() {
  static const int tag = TagNameToId(u"asp:templatecolumn", false);
  return tag;
}

bool IsGridTag(Run* run, int tag) { return run && run->IsTagged() && run->tag == tag; }

// The nearest ancestor of run with one of the tags, or null.
Run* NearestAncestor(Run* run, int tagA, int tagB) {
  // The search starts at the parent, so run never matches itself. To look for a single tag,
  // callers pass it twice or give -1 as the second.
  for (Run* a = run->GetParent(); a; a = a->GetParent())
    if (IsGridTag(a, tagA) || IsGridTag(a, tagB)) return a;
  return nullptr;
}

// Visits the runs below top in document order without recursion; top itself is not visited and a
// null top visits nothing. The links of a run are read after fn returns, so fn must not remove the
// run it is given.
template <class Fn>
void WalkInside(Run* top, Fn fn) {
  Run* at = top ? top->GetFirstChild() : nullptr;
  while (at) {
    fn(at);
    if (Run* child = at->GetFirstChild()) {
      at = child;
      continue;
    }
    while (at && at != top && !at->GetNextSibling()) at = at->GetParent();
    at = at && at != top ? at->GetNextSibling() : nullptr;
  }
}

// An empty text counts as blank, while a no-break space counts as content.
bool IsBlankTemplateText(Run* run) {
  if (!run->IsText()) return false;
  CString text;
  run->GetText(text);
  for (int i = 0; i < text.GetLength(); ++i)
    if (text[i] != u' ' && text[i] != u'\t' && text[i] != u'\r' && text[i] != u'\n') return false;
  return true;
}

// Whether a template shows nothing under the view's render flags.
bool IsEmptyTemplate(Run* templ, int flags, ViewStyleResolver* resolver) {
  // One shown child settles the answer as not empty. Failing that, a hidden child makes the
  // template empty. With nothing but blank text, or no children, it is empty only if it carries
  // the {PARA-COLLAPSIBLE} attribute, since otherwise the blank paragraph still takes up room.
  bool hidden = false;
  bool shown = false;
  bool onlyBlank = true;
  for (Run* c = templ->GetFirstChild(); c && !shown; c = c->GetNextSibling()) {
    if (c->IsText() && IsBlankTemplateText(c)) continue;
    onlyBlank = false;
    if (c->kind == RUN_DIRECTIVE) {
      if (flags & 0x8)
        shown = true;
      else
        hidden = true;
      continue;
    }
    if (!c->IsTagged()) {
      shown = true;
      continue;
    }
    // Settled before the display class is asked for, so an empty tag's style has no say in it.
    if (c->HasNoChildren() && c->kind == RUN_EMPTY_TAG) {
      if (c->tag == TAG_AREA && !(flags & 0x10))
        hidden = true;
      else
        shown = true;
      continue;
    }
    if (resolver && resolver->GetDisplayClass(c) == 1 && !(flags & 0x800000)) {
      hidden = true;
      continue;
    }
    bool hides = false;
    switch (c->tag) {
      case TAG_A: hides = c->GetAttribute(ATTR_NAME, nullptr, false) && !(flags & 0x1) && c->HasNoChildren(); break;
      case TAG_MAP: hides = !(flags & 0x10); break;
      case TAG_QVTEMPLATE_EXPR:
      case TAG_SCRIPT:
      case TAG_SERVER: hides = !(flags & 0x2); break;
      case TAG_STYLE: hides = !(flags & 0x4); break;
      case TAG_NOLAYER: hides = true; break;
      default: break;
    }
    if (hides)
      hidden = true;
    else
      shown = true;
  }
  if (shown) return false;
  if (hidden) return true;
  return onlyBlank && templ->GetAttributeByName(u"{PARA-COLLAPSIBLE}", nullptr) != nullptr;
}

// Null when the run's cache is of another kind; MeasureCell then measures again on each call.
TableCellViewCache* TemplateCache(Run* templ) {
  return dynamic_cast<TableCellViewCache*>(GetOrCreateViewCache(templ, true));
}

}  // namespace

void RegisterDatagridItemClass() { ViewItemRegistry::Instance().Register(kItemDatagrid, &ViewItemDatagrid::Make); }

const char16_t* GetDataGridTagLabel(int tagId) {
  switch (tagId) {
    case TAG_ASP_DATAGRID: return u"ASP:DataGrid";
    case TAG_ASP_DATALIST: return u"ASP:DataList";
    case TAG_EDITITEMTEMPLATE: return u"EditItemTemplate";
    case TAG_FOOTERTEMPLATE: return u"FooterTemplate";
    case TAG_HEADERTEMPLATE: return u"HeaderTemplate";
    case TAG_ITEMTEMPLATE: return u"ItemTemplate";
    case TAG_ALTERNATINGITEMTEMPLATE: return u"AlternatingItemTemplate";
    case TAG_SELECTEDITEMTEMPLATE: return u"SelectedItemTemplate";
    case TAG_SEPARATORTEMPLATE: return u"SeparatorTemplate";
    default: return u"";
  }
}

DatagridCell::~DatagridCell() = default;

RECT DatagridCell::SlotRect() const {
  RECT r{0, 1, width, height - 2};
  // A cell too low for the inset would have its edges cross, so both move to their middle. Height
  // 2 gives a bottom of 0 above the top of 1, and both become 0: an empty slot. Height 20 keeps 1
  // to 18.
  if (height - 2 < 1) r.top = r.bottom = (height - 2 + 1) / 2;
  if (width < 0) r.left = r.right = width / 2;
  return r;
}

// Moves through the column and wraps into the neighbouring one, and from the last column to the
// first. Going forward, a step past the end lands on the next column's first cell however far it
// overshoots: in a column of 3, row 2 plus 1 gives row 0 of the next. Going back lands on the last
// cell. Other keys return this same cell.
DatagridCell* DatagridCell::GetNextCell(int key, int step) {
  ViewItemDatagrid* grid = column->grid;
  const int columnsCount = grid->ColumnCount();
  int c = column->index;
  int r = 0;
  for (int i = 0; i < static_cast<int>(column->cells.size()); ++i)
    if (column->cells[static_cast<size_t>(i)].get() == this) r = i;
  auto count = [&](int col) { return static_cast<int>(grid->Column(col)->cells.size()); };
  if (key == kKeyRight || key == kKeyDown) {
    r += step;
    if (r >= count(c)) {
      c = c + 1 < columnsCount ? c + 1 : 0;
      r = 0;
    }
  } else if (key == kKeyLeft || key == kKeyUp) {
    r -= step;
    if (r < 0) {
      c = c > 0 ? c - 1 : columnsCount - 1;
      r = count(c) - 1;
    }
  }
  c = std::clamp(c, 0, columnsCount - 1);
  // A column without cells ends the move with null; it is not skipped.
  if (count(c) == 0) return nullptr;
  r = std::clamp(r, 0, count(c) - 1);
  return grid->Column(c)->cells[static_cast<size_t>(r)].get();
}

ViewItemDatagrid::~ViewItemDatagrid() = default;

POINT ViewItemDatagrid::FirstCellPlace() const {
  return {margins.left + kColumnInner + 1, margins.top + kCellSpacing + 2};
}

// Layout resets padding to zero, so after it this is the base class's rect.
RECT* ViewItemDatagrid::GetContentRect(RECT* out) {
  ViewItem::GetContentRect(out);
  out->left += padding.left;
  out->top += padding.top;
  out->right -= padding.right;
  out->bottom -= padding.bottom;
  return out;
}

void ViewItemDatagrid::BuildColumns(BlockLayoutContext* ctx) {
  // This frees the old cells and their block lists, so pointers from FindCellAtPoint or
  // FindBlockAtPoint do not survive a Layout.
  columns.clear();
  ViewStyleResolver* resolver = ctx->resolver;
  if (run->IsTagged() && MapThirdPartyTag(run->tag) == TAG_ASP_DATAGRID) {
    const int columnTag = TemplateColumnTag();
    WalkInside(run, [&](Run* r) {
      // A template column belongs to the nearest grid above it, which leaves the columns of a grid
      // nested in a template to that inner grid.
      if (IsGridTag(r, columnTag) && NearestAncestor(r, TAG_ASP_DATAGRID, -1) == run)
        columns.push_back(std::make_unique<DatagridTemplateColumn>(this, r));
    });
  } else {
    columns.push_back(std::make_unique<DatagridTemplateColumn>(this, run));
  }
  const int columnTag = TemplateColumnTag();
  int index = 0;
  for (auto& column : columns) {
    column->index = index++;
    if (resolver) column->hasBackground = resolver->GetBackgroundColor(column->columnRun, &column->background);
    WalkInside(column->columnRun, [&](Run* r) {
      if (!r->IsTagged() || !IsDataListTemplateTag(r->tag)) return;
      Run* owner = NearestAncestor(r, columnTag, columnTag);
      if (!owner) owner = NearestAncestor(r, TAG_ASP_DATALIST, TAG_ASP_DATALIST);
      // A template under an inner template column names that one as its owner and is passed over
      // here.
      if (owner != column->columnRun) return;
      auto cell = std::make_unique<DatagridCell>(column.get(), r);
      cell->noWrap = r->GetAttribute(ATTR_NOWRAP, nullptr, false) ? 1 : 0;
      // The column's background is copied into a cell without its own, so Draw has just the cell
      // to look at.
      if (resolver && resolver->GetBackgroundColor(r, &cell->background))
        cell->hasBackground = 1;
      else if (column->hasBackground) {
        cell->hasBackground = 1;
        cell->background = column->background;
      }
      const BoxMetrics box = resolver ? resolver->GetBoxMetrics(r, availWidth, 0) : BoxMetrics{};
      // A padding or border of 0 counts as not given and takes the default: a left padding of 6
      // without a border makes 6 + kCellBorder.
      cell->insets.left = (box.paddings.left > 0 ? box.paddings.left : kCellPadding) +
                          (box.borders.left > 0 ? box.borders.left : kCellBorder);
      cell->insets.right = (box.paddings.right > 0 ? box.paddings.right : kCellPadding) +
                           (box.borders.right > 0 ? box.borders.right : kCellBorder);
      // Above and below, the insets add a fixed 1 and 2, the same 3 that the height of an empty
      // cell starts from. The run's own borders are kept apart in borderTop and borderBottom,
      // which that empty height adds.
      cell->insets.top = (box.paddings.top > 0 ? box.paddings.top : kCellPadding) + 1;
      cell->insets.bottom = (box.paddings.bottom > 0 ? box.paddings.bottom : kCellPadding) + 2;
      cell->borderTop = box.borders.top;
      cell->borderBottom = box.borders.bottom;
      cell->list = std::make_unique<ViewBlockList>(this, POINT{0, 0});
      // The list keeps a plain pointer back to its cell. It stays good when the cell moves into
      // the vector, because the unique_ptr moves and the cell itself does not.
      cell->list->layoutCell = cell.get();
      column->cells.push_back(std::move(cell));
    });
  }
}

// Runs up to three times per cell in one Layout: twice from MeasureCell at width 0 and last from
// LayoutCell at the real width. That last run must come after the others, since Draw and the hit
// tests use the blocks it leaves.
void ViewItemDatagrid::SetUpCellList(DatagridCell* cell, BlockLayoutContext* ctx, int width, int noWrap, int mode) {
  ViewBlockList* list = cell->list.get();
  list->SetBlockLayouter(ownerList_ ? ownerList_->GetBlockLayouter() : nullptr);
  LayoutParams p;
  p.width = width;
  p.viewHeight = ownerList_ ? ownerList_->viewHeight : 0;
  p.resolver = ctx->resolver;
  // The range runs from before the template to after it, so a position on the template run itself
  // also falls within the cell's list, which FindNestedList relies on.
  p.start.Set(cell->templateRun, kOffsetBefore);
  p.end.Set(cell->templateRun, kOffsetAfter);
  p.view = ownerList_ ? ownerList_->view : nullptr;
  p.noWrap = noWrap;
  p.mode = mode;
  list->SetLayoutParams(p);
  list->layoutCell = cell;
  list->LayoutAll(ctx->dc);
}

// Pass 0 finds the narrowest width and pass 1 the widest. Both lay the cell out at width 0 and
// read back how wide the content came out; pass 1 also turns wrapping off.
void ViewItemDatagrid::MeasureCell(DatagridCell* cell, BlockLayoutContext* ctx, int pass) {
  TableCellViewCache* cache = TemplateCache(cell->templateRun);
  const int widthSlot = pass == 0 ? kCachedMinWidth : kCachedMaxWidth;
  const int heightSlot = pass == 0 ? kCachedMinHeight : kCachedMaxHeight;
  int& width = pass == 0 ? cell->minWidth : cell->maxWidth;
  // A negative measure means none was taken yet. A hit leaves the empty flag and the list
  // untouched, which does no harm because LayoutCell works both out again.
  if (cache && cache->measures[widthSlot] >= 0) {
    width = cache->measures[widthSlot];
    cell->height = cache->measures[heightSlot];
    return;
  }
  cell->empty = IsEmptyTemplate(cell->templateRun, ctx->renderFlags, ctx->resolver) ? 1 : 0;
  int w = cell->insets.left + cell->insets.right;
  int h = 3 + cell->borderTop + cell->borderBottom;
  if (!cell->empty && ownerList_ && ownerList_->GetBlockLayouter()) {
    SetUpCellList(cell, ctx, 0, pass == 0 ? cell->noWrap : 1, pass);
    ViewBlockList* list = cell->list.get();
    int b = std::max(list->contentWidth, list->overflowWidth);
    // Content of almost no width gets the width of a space, so that the column keeps some room:
    // with b at 0 and a space 4 wide, b becomes 4.
    if (b <= 1 && cell->laidOutWidth < 0 && ctx->dc) b = std::max<int>(b, ctx->dc->GetTextExtent(u" ", 1).cx);
    w = b + cell->insets.left + cell->insets.right;
    h = list->height + cell->insets.top + cell->insets.bottom;
  }
  width = w + 2 * kCellPadding;
  // This height is provisional; LayoutCell replaces it with one that leaves out the extra padding.
  cell->height = h + 2 * kCellPadding;
  if (cache) {
    cache->measures[widthSlot] = width;
    cache->measures[heightSlot] = cell->height;
  }
}

// Needs the column's final width. The cell's own width is then that of its content plus insets,
// which can be less or more than the column offers.
void ViewItemDatagrid::LayoutCell(DatagridCell* cell, BlockLayoutContext* ctx) {
  const int c = cell->column->width - 2 * kColumnInner;
  cell->empty = IsEmptyTemplate(cell->templateRun, ctx->renderFlags, ctx->resolver) ? 1 : 0;
  if (cell->empty || !ownerList_ || !ownerList_->GetBlockLayouter()) {
    // A very narrow column can make c negative; the width is held at 0 while laidOutWidth keeps c
    // as it came out.
    cell->width = std::max(0, c);
    cell->height = 3 + cell->borderTop + cell->borderBottom;
    cell->laidOutWidth = c;
    return;
  }
  // In a column at its minimum, c for the widest cell is its measured width b + insets + 2 *
  // kCellPadding, so the list gets b + insets - 2. That still holds the content as long as the
  // left and right insets come to 2 or more.
  const int listWidth = c - 2 * kCellPadding - 2;
  // Modes 0 and 1, which MeasureCell uses for its passes, turn into 2 here, as the cell now has a
  // real width even if the owner is still measuring.
  SetUpCellList(cell, ctx, std::max(0, listWidth), cell->noWrap, ownerList_->mode == 3 ? 3 : 2);
  ViewBlockList* list = cell->list.get();
  cell->width = std::max(list->contentWidth, list->overflowWidth) + cell->insets.left + cell->insets.right;
  cell->height = list->height + cell->insets.top + cell->insets.bottom;
  cell->laidOutWidth = c;
}

// Places are relative to the grid. Cells stack by their heights, so this has to follow LayoutCell,
// and columns step by width + kLine to leave room for the line Draw puts between them. The list
// sits 1 further in than its cell, an offset MapNestedPoint repeats and must keep equal.
void ViewItemDatagrid::PlaceCells() {
  const POINT first = FirstCellPlace();
  int x = first.x;
  for (auto& column : columns) {
    int y = first.y;
    for (auto& cell : column->cells) {
      cell->place = {x, y};
      cell->list->SetOffset(x + 1, y + 1);
      y += cell->height;
    }
    x += column->width + kLine;
  }
}

void ViewItemDatagrid::Layout(BlockLayoutContext* ctx) {
  // Set before anything else, because the cell lists take their layouter, view and mode from the
  // owner list.
  ownerList_ = ctx->list;
  SyncWidget(ctx);
  end.Set(run, kOffsetAfter);
  CloseUp(ctx);
  ViewStyleResolver* resolver = ctx->resolver;
  const BoxMetrics box = resolver ? resolver->GetBoxMetrics(run, ctx->availWidth, 1) : BoxMetrics{};
  borders = {box.borders.left, box.borders.top, box.borders.right, box.borders.bottom};
  margins = {box.margins.left, box.margins.top, box.margins.right, box.margins.bottom};
  // The grid's width type, as a table reads its own: a width in pixels or
  // percent from CSS or WIDTH, else none.
  const CssSize css = resolver ? resolver->GetCssSize(run, false) : CssSize{};
  const char16_t* widthAttr = run->GetAttribute(ATTR_WIDTH, nullptr, false);
  // The type is 0 for pixels, 1 for percent and -1 for none, and CSS wins: 200px in CSS with a
  // WIDTH of "50%" gives 0, while that WIDTH alone gives 1.
  widthType = css.given ? (css.percent ? 1 : 0) : widthAttr ? (CString(widthAttr).Find(u'%') >= 0 ? 1 : 0) : -1;

  POINT container;
  GetContainerSize(&container, ownerList_ ? ownerList_->view : nullptr);
  availWidth = container.x > 0 ? container.x : ctx->lineRect.right - ctx->lineRect.left;
  const int mode = ownerList_ ? ownerList_->mode : 3;
  // In modes 2 and 3 a grid inside a table is also held to the width its rect has on entry, read
  // before SetRect replaces it below.
  if ((mode == 2 || mode == 3) && run->FindAncestorWithTag(TAG_TABLE))
    availWidth = std::min<int>(availWidth, rect.right - rect.left);
  innerWidth = availWidth - 2 * kLine;
  padding = EdgeInts{};

  // Has to follow the setting of availWidth, against which the cells' box metrics are resolved.
  BuildColumns(ctx);
  std::vector<DatagridColumnSizes> sizes(columns.size());
  for (size_t i = 0; i < columns.size(); ++i) {
    DatagridTemplateColumn& column = *columns[i];
    int minimum = 0;
    int maximum = 0;
    for (auto& cell : column.cells) {
      MeasureCell(cell.get(), ctx, 0);
      MeasureCell(cell.get(), ctx, 1);
      minimum = std::max(minimum, cell->minWidth);
      maximum = std::max(maximum, cell->maxWidth);
      const CssSize w = resolver ? resolver->GetCssSize(cell->templateRun, false) : CssSize{};
      if (w.given) sizes[i].cssWidths.push_back({w.percent, static_cast<int>(w.value)});
    }
    // The floor of 1 keeps a column without cells from vanishing: its minimum is 1 + 2 *
    // kColumnInner.
    column.minimum = std::max(minimum, 1) + 2 * kColumnInner;
    // The maximum is still 0 when there are no cells; it then takes the larger of a space's width
    // and the column's minimum.
    if (maximum == 0 && ctx->dc) maximum = std::max<int>(ctx->dc->GetTextExtent(u" ", 1).cx, column.minimum);
    column.maximum = maximum + 2 * kColumnInner;
    sizes[i].minimum = column.minimum;
    sizes[i].maximum = column.maximum;
  }
  // Fills in width, percent and fixed of each entry, which the loop below copies back by index, so
  // sizes and columns must keep the same order. All columns have to be measured before this point.
  gridWidth = ComputeDatagridWidths(sizes, mode, innerWidth, widthType);
  int tallest = 0;
  for (size_t i = 0; i < columns.size(); ++i) {
    DatagridTemplateColumn& column = *columns[i];
    column.width = sizes[i].width;
    column.percent = sizes[i].percent;
    column.fixed = sizes[i].fixed;
    int height = 5;
    for (auto& cell : column.cells) {
      LayoutCell(cell.get(), ctx);
      height += cell->height;
    }
    tallest = std::max(tallest, height);
  }
  // The tallest column decides, with a floor: cells of 20 and 30 make 5 + 50 = 55 and a content
  // height of 58, unless kMinContentHeight is above 55.
  gridContentHeight = 3 + std::max(kMinContentHeight, tallest);
  outerWidth = borders.left + gridWidth + borders.right;
  outerHeight = gridContentHeight + borders.top + borders.bottom;
  // outerWidth and outerHeight include the borders but not the margins, whereas rect takes in the
  // margins too. The top left corner stays where it was.
  SetRect({rect.left, rect.top, rect.left + outerWidth + margins.left + margins.right,
           rect.top + outerHeight + margins.top + margins.bottom});
  PlaceCells();
  ctx->status = kLayoutNoFit;
}

// Paints back to front: the grid's background, the widget, the cells with their items, and the
// lines last so that no cell background covers them.
void ViewItemDatagrid::Draw(CDC32* dc, ViewBlockList* list, ViewStyleResolver* resolver) {
  if (!NeedsDraw(dc)) return;
  RECT r;
  GetBoundsRect(&r);
  COLORREF back = 0;
  if (resolver && resolver->GetBackgroundColor(run, &back)) dc->FillSolidRectLogical(r, back);
  DropOverlappingWidget();
  if (widget) widget->Draw(dc, list, resolver);
  for (auto& column : columns) {
    for (auto& cell : column->cells) {
      POINT at = AbsolutePos();
      RECT slot = RectOffset(cell->SlotRect(), at.x + cell->place.x, at.y + cell->place.y);
      if (cell->hasBackground) dc->FillSolidRectLogical(slot, cell->background);
      for (ViewBlock* block : cell->list->blocks)
        for (ViewItem* item : block->items) item->Draw(dc, cell->list.get(), resolver);
    }
  }
  // The outline inset by 1 and a line after every column but the last.
  const RECT outline{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  CPen pen;
  pen.CreatePen(PS_SOLID, kLine, kLineColor);
  CPen* old = dc->SelectObject(&pen);
  dc->MoveTo(outline.left, outline.top);
  dc->LineTo(outline.right, outline.top);
  dc->LineTo(outline.right, outline.bottom);
  dc->LineTo(outline.left, outline.bottom);
  dc->LineTo(outline.left, outline.top);
  int x = outline.left;
  for (size_t i = 0; i + 1 < columns.size(); ++i) {
    // Follows the steps of PlaceCells: with widths 100, 80 and 60 the lines fall 100 and 180 +
    // kLine to the right of the outline's left edge. The first column has no line before it, hence
    // no kLine.
    x += columns[i]->width + (i > 0 ? kLine : 0);
    dc->MoveTo(x, outline.top);
    dc->LineTo(x, outline.bottom);
  }
  // The old pen goes back before pen is destroyed, because GDI does not delete an object still
  // selected into a device context.
  dc->SelectObject(old);
}

// The whole box stands above the baseline: a height of 40 with 4 below the line gives 44 above and
// 4 below.
void ViewItemDatagrid::GetAscentDescent(int, int lineBelow, int* above, int* below) {
  *above = (rect.bottom - rect.top) + lineBelow;
  *below = lineBelow;
}

// Goes through every cell even after one reports detached items, and joins their flags, so a
// nonzero result means at least one list has some.
int ViewItemDatagrid::DetachLive() {
  int any = 0;
  for (auto& column : columns)
    for (auto& cell : column->cells) {
      cell->list->DetachLiveItems();
      any |= cell->list->liveDetached;
    }
  return any;
}

void ViewItemDatagrid::AttachLive() {
  for (auto& column : columns)
    for (auto& cell : column->cells) cell->list->AttachLiveItems();
}

// The widget is asked first, since it may reach outside rect. The right and bottom edges do not
// belong to the grid.
int ViewItemDatagrid::ContainsPoint(int px, int py) {
  if (widget && widget->ContainsPoint(px, py)) return 1;
  return px >= rect.left && px < rect.right && py >= rect.top && py < rect.bottom ? 1 : 0;
}

// Looks one level deep: for a position in a grid nested in a template it returns this grid's cell
// list. FindItemPath is the one that goes further in.
ViewBlockList* ViewItemDatagrid::FindNestedList(ViewBlockList*, const RunPos* pos) {
  for (auto& column : columns)
    for (auto& cell : column->cells)
      if (cell->list->RangeContains(pos, 0)) return cell->list.get();
  return nullptr;
}

// A 0 from one list stops the walk and is passed up; 1 means it ran to the end, as it also does
// without cells.
int ViewItemDatagrid::ForEachNestedList(ViewBlockList*, NestedListFn fn, void* user) {
  for (auto& column : columns)
    for (auto& cell : column->cells)
      if (!cell->list->ForEachItem(nullptr, fn, user)) return 0;
  return 1;
}

void ViewItemDatagrid::HighlightAll(CDC32* dc) {
  if (widget) widget->HighlightAll(dc, nullptr, 0);
  RECT r;
  dc->InvertRectLogical(*GetAbsoluteRect(&r));
}

DatagridHit ViewItemDatagrid::HitTest(POINT p) {
  DatagridHit hit;
  RECT c;
  GetContentRect(&c);
  RECT r;
  GetAbsoluteRect(&r);
  // With an empty content rect no x would fall inside, so the sides of the whole grid stand in for
  // it.
  if (RectIsEmpty(c)) {
    c.left = r.left;
    c.right = r.right;
  }
  // Over the widget the grid is selected whole, as over its content.
  RECT w{0, 0, 0, 0};
  if (widget) widget->GetAbsoluteRect(&w);
  // Only x is compared. With content from 100 to 300, x 100 selects the grid as an object, x 99
  // gives a caret before it and x 300 one after it.
  if ((widget && p.x >= w.left && p.x < w.right) || (p.x >= c.left && p.x < c.right)) {
    hit.start.Set(run, 0);
    hit.end.Set(run, kOffsetAfter);
    hit.object = 1;
    return hit;
  }
  hit.start.Set(run, p.x < c.left ? 0 : kOffsetAfter);
  hit.end = hit.start;
  return hit;
}

LPCWSTR ViewItemDatagrid::GetCursor(POINT p) {
  RECT r;
  GetAbsoluteRect(&r);
  if (widget) {
    RECT w;
    widget->GetAbsoluteRect(&w);
    if (p.x >= w.left && p.x < w.right && p.y >= w.top && p.y < w.bottom) return IDC_ARROW;
  }
  // Height is not looked at here: level with the grid's sides or beyond them the I-beam shows, in
  // between the arrow.
  return p.x > r.left && p.x < r.right ? IDC_ARROW : IDC_IBEAM;
}

DatagridCell* ViewItemDatagrid::FindCellAtPoint(POINT p) {
  const POINT at = AbsolutePos();
  for (auto& column : columns) {
    for (auto& cell : column->cells) {
      RECT slot = RectOffset(cell->SlotRect(), at.x + cell->place.x, at.y + cell->place.y);
      const int w = slot.right - slot.left;
      const int h = slot.bottom - slot.top;
      // A strip along the slot's edges counts as no cell. With a left border of 2 it is 3 wide,
      // but never more than half the slot: a slot 4 wide gets 2 on both sides and has no point
      // left to hit.
      const int dx = std::min<int>(borders.left + 1, w / 2);
      const int dy = std::min<int>(borders.top + 1, h / 2);
      if (p.x >= slot.left + dx && p.x < slot.right - dx && p.y >= slot.top + dy && p.y < slot.bottom - dy)
        return cell.get();
    }
  }
  return nullptr;
}

ViewBlockList* ViewItemDatagrid::FindBlockAtPoint(POINT p) {
  DatagridCell* cell = FindCellAtPoint(p);
  return cell ? cell->list.get() : nullptr;
}

// Takes over a cell list's new size after its content changed. 1 means the cell kept its size; 0
// means it changed or no non-empty cell has this list. The new size is stored either way, but the
// cells below stay where they are until PlaceCells runs again.
int ViewItemDatagrid::MapNestedPoint(ViewBlockList* list) {
  for (auto& column : columns) {
    for (auto& cell : column->cells) {
      if (cell->list.get() != list || cell->empty) continue;
      cell->list->SetOffset(cell->place.x + 1, cell->place.y + 1);
      const int oldWidth = cell->width;
      const int oldHeight = cell->height;
      cell->width = std::max(list->contentWidth, list->overflowWidth) + cell->insets.left + cell->insets.right;
      cell->height = list->height + cell->insets.top + cell->insets.bottom;
      return cell->width == oldWidth && cell->height == oldHeight ? 1 : 0;
    }
  }
  return 0;
}

// Appends cursors from the outermost list inwards and does not clear path first. The first cell
// that finds the position wins; false leaves path as it was.
bool ViewItemDatagrid::FindItemPath(const RunPos& pos, std::vector<ViewItemCursor>* path) {
  for (auto& column : columns) {
    for (auto& cell : column->cells) {
      ViewBlockList* list = cell->list.get();
      int block = -1;
      int item = -1;
      list->FindItemForPos(pos, &block, &item);
      // Both indexes stay at -1 when the list does not hold the position, and the next cell is
      // tried.
      if (block < 0 || item < 0) continue;
      ViewItemCursor at;
      at.Set(list, block, item);
      path->push_back(at);
      // A grid inside a template whose run starts at the position holds the
      // item further in.
      ViewItem* found = list->Block(block)->items[static_cast<size_t>(item)];
      // If the inner search finds nothing, the path ends at the inner grid and the answer is still
      // true.
      if (found->type == kItemDatagrid && found->run == pos.run)
        static_cast<ViewItemDatagrid*>(found)->FindItemPath(pos, path);
      return true;
    }
  }
  return false;
}
