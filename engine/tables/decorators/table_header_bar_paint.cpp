// Painting the header bar: its translucent strip, the dimension lines, the
// labels of the table and its columns, the layout-mode tab, and the live
// widths while a column border is dragged.
#include <algorithm>

#include "engine/edit/tables/table_grid_model.h"
#include "engine/tables/decorators/table_decoration_host.h"
#include "engine/tables/decorators/table_header_bar.h"
#include "engine/tables/items/table_geometry.h"
#include "engine/tables/items/view_item_table.h"
#include "foundation/drawing/dc32.h"
#include "foundation/drawing/ui_font_table.h"
#include "platform/gdi/afxgdi.h"
#include "platform/win/paint/rect.h"

namespace {

constexpr UINT kHeaderTabCaptionTextId = 15975;
constexpr DWORD kRopDestinationAndPattern = 0x00A000C9;

// Measuring and drawing the tab both take the caption from here, so the fallback text also gets a
// tab of the right width.
CString HeaderTabCaption() {
  CString caption;
  if (!caption.LoadString(kHeaderTabCaptionTextId)) caption = u"Layout table";
  return caption;
}

// LineTo leaves out its end point, so callers pass one pixel more: from mid - 2 to mid + 3 draws
// five pixels.
void BarLine(CDC32* dc, int x1, int y1, int x2, int y2) {
  dc->MoveTo(x1, y1);
  dc->LineTo(x2, y2);
}

// The part of a 1-pixel line from x1 to x2 at y shows dotted: white first,
// then the pattern laid over it on a white background.
void DotBarLine(CDC32* dc, int x1, int x2, int y, CBrush* pattern) {
  if (x2 <= x1) return;
  dc->FillSolidRectLogical(RECT{x1, y, x2, y + 1}, RGB(255, 255, 255));
  if (!pattern) return;
  const COLORREF oldBk = dc->SetBkColor(RGB(255, 255, 255));
  CBrush* oldBrush = dc->SelectObject(pattern);
  // Over white, the AND leaves the pattern's own colours. A monochrome pattern takes its dark bits
  // from the DC's text colour, so the caller's text colour decides the colour of the dots.
  dc->PatBlt(x1, y, x2 - x1, 1, kRopDestinationAndPattern);
  dc->SelectObject(oldBrush);
  dc->SetBkColor(oldBk);
}

// The strip filled with a translucent colour in device coordinates.
void FillBarTranslucent(CDC32* dc, RECT r, COLORREF colour, BYTE alpha) {
  dc->LogicalToDeviceRect(r);
  if (r.right <= r.left || r.bottom <= r.top) return;
  CDC source;
  if (!source.CreateCompatibleDC(dc)) return;
  // One pixel is enough, since AlphaBlend stretches it over the strip. With an alpha of 218, a
  // channel of 238 over white comes out near 240.
  CBitmap pixel;
  if (!pixel.CreateCompatibleBitmap(dc, 1, 1)) return;
  CBitmap* old = source.SelectObject(&pixel);
  source.FillSolidRect(0, 0, 1, 1, colour);
  BLENDFUNCTION blend{AC_SRC_OVER, 0, alpha, 0};
  ::AlphaBlend(dc->GetSafeHdc(), r.left, r.top, r.right - r.left, r.bottom - r.top, source.GetSafeHdc(), 0, 0, 1, 1,
               blend);
  // The bitmap must be out of the DC before its destructor runs, because GDI does not delete a
  // bitmap that is still selected.
  source.SelectObject(old);
}

}  // namespace

// The font is made on the first call and shared from then on. Callers only select it and must not
// delete it.
CFont* HeaderLabelFont() {
  static CFont font;
  if (!font.GetSafeHandle()) {
    LOGFONTW lf{};
    // A negative height asks for the height of the characters, not of the whole cell with its
    // leading.
    lf.lfHeight = -9;
    lf.lfCharSet = DEFAULT_CHARSET;
    const char16_t face[] = u"MS Shell Dlg 2";
    std::copy(std::begin(face), std::end(face), lf.lfFaceName);
    font.CreateFontIndirect(&lf);
  }
  return &font;
}

// Draws the end ticks and the full line first, then dots over the part beyond value. For a band
// from 10 to 110 and a value of 50, the middle tick stands at 60 and the dots run from 61 up to
// 110.
void DrawDimensionLine(CDC32* dc, const RECT& band, int value, bool spacerColumn, bool layoutMode,
                       CBrush* patternBrush) {
  const int mid = (band.top + band.bottom) / 2;
  const int left = band.left;
  const int right = band.right;
  BarLine(dc, left, mid - 2, left, mid + 3);
  BarLine(dc, right, mid - 2, right, mid + 3);
  const bool stepped = spacerColumn && layoutMode;
  if (stepped) {
    // The same path is drawn twice, mirrored about mid. With mid at 16 the ends lie on rows 13 and
    // 19 for two pixels, then step in to rows 15 and 17. The last point is right + 1 because
    // LineTo leaves it out.
    for (int side : {-1, 1}) {
      const POINT steps[] = {{left, mid + 3 * side},  {left + 2, mid + 3 * side},  {left + 2, mid + side},
                             {right - 2, mid + side}, {right - 2, mid + 3 * side}, {right + 1, mid + 3 * side}};
      dc->MoveTo(steps[0].x, steps[0].y);
      for (size_t i = 1; i < std::size(steps); ++i) dc->LineTo(steps[i].x, steps[i].y);
    }
  } else {
    BarLine(dc, left, mid, right, mid);
  }
  // A value one pixel short of the band still counts as whole: in a band 100 wide, 99 draws no
  // middle tick and no dots.
  if (value >= right - left - 1) return;
  const int x = left + value;
  BarLine(dc, x, mid - 2, x, mid + 3);
  // Beyond the written width the line shows dotted.
  if (stepped) {
    DotBarLine(dc, x + 1, right - 2, mid - 1, patternBrush);
    DotBarLine(dc, x + 1, right - 2, mid + 1, patternBrush);
  } else {
    DotBarLine(dc, x + 1, right, mid, patternBrush);
  }
}

// Expects the label font and baseline alignment to be selected already. Normal and live labels
// that do not fit return false with nothing drawn, while hot and pressed ones are always drawn,
// moved into the bar if need be.
bool DrawHeaderLabel(CDC32* dc, const RECT& band, const RECT& bar, const CString& text, int kind, bool spacerColumn,
                     bool autoStretch, COLORREF colour) {
  const SIZE extent = text.IsEmpty() ? SIZE{0, 0} : dc->GetTextExtent(text, text.GetLength());
  RECT box = LabelRect(band, extent.cx, text.IsEmpty(), autoStretch);
  COLORREF ink = colour;
  if (kind == kLabelNormal) {
    // A spacer column needs the larger inset so that the label stays clear of the steps at both
    // ends of its line.
    const int inset = spacerColumn ? 4 : 1;
    if (box.left <= band.left + inset || box.right > band.right - inset) return false;
  } else if (kind == kLabelLive) {
    if (box.left <= band.left || box.right > band.right) {
      // A live value has no menu arrow and can give up four pixels on each side. In a band from 50
      // to 110, a box from 48 to 112 shrinks to 52 to 108 and is drawn.
      box.left += 4;
      box.right -= 4;
      if (box.left <= band.left || box.right > band.right) return false;
    }
    ink = kHeaderLiveValue;
  } else {
    // The right edge is corrected first and the left last, so a label wider than the bar keeps its
    // start visible.
    if (box.right > bar.right) OffsetRect(&box, bar.right - box.right, 0);
    if (box.left < bar.left) OffsetRect(&box, bar.left - box.left, 0);
    ink = RGB(0, 0, 0);
  }
  dc->FillSolidRectLogical(RECT{box.left - 1, box.top, box.right + 1, box.bottom}, kHeaderLabelFill);
  int shift = 0;
  if (kind == kLabelHot) dc->Draw3dRectLogical(box, RGB(255, 255, 255), kHeaderLabelShadow);
  if (kind == kLabelPressed) {
    dc->Draw3dRectLogical(box, kHeaderLabelShadow, RGB(255, 255, 255));
    // Text, wave and arrow move one pixel right and down with the swapped frame colours, while the
    // box stays in place.
    shift = 1;
  }
  CPen pen(PS_SOLID, 1, ink);
  CPen* oldPen = dc->SelectObject(&pen);
  const COLORREF oldText = dc->SetTextColor(ink);
  const int mid = (box.top + box.bottom) / 2 + shift;
  const int left = box.left + shift;
  // The wave wins over any text. Its four strokes start four pixels apart; even ones go up to mid
  // - 2 first and odd ones down to mid + 2, which makes them alternate.
  if (autoStretch) {
    for (int i = 0; i < 4; ++i) {
      const int x = left + 4 * i + 5;
      const int odd = i & 1;
      dc->MoveTo(x - 5, mid);
      dc->LineTo(x - 3, mid - 2 + 4 * odd);
      dc->LineTo(x, mid + 1 - 2 * odd);
    }
  } else if (!text.IsEmpty()) {
    int x = left + 2;
    if (kind == kLabelLive) x = box.left + (box.right - box.left - extent.cx) / 2;
    // y is the text's baseline, not its top, which is why it is counted from the bottom of the
    // box.
    dc->TextOutLogical(x, box.bottom - 2 + shift, text);
  }
  if (kind != kLabelLive) {
    // The menu arrow: strokes of 1, 3 and 5 pixels.
    const int cx = box.right - 5 + shift;
    for (int i = 0; i < 3; ++i) BarLine(dc, cx - i, mid + 1 - i, cx + i + 1, mid + 1 - i);
  }
  dc->SetTextColor(oldText);
  // The pen is a local, so it must be out of the DC before the method returns and destroys it.
  dc->SelectObject(oldPen);
  return true;
}

RECT TableHeaderBar::ColumnBand(const TableGeometry& geometry, int column) const {
  const RECT lane = GetColumnLane();
  const TableGeometry::BoundsPair bounds = geometry.GetColumnBounds(column);
  return {bounds.first, lane.top, bounds.last, lane.bottom};
}

// value is the width that the dimension line marks, and width is the one that resizing starts
// from. Without a model both are the band's pixel width, so the line has no dotted part; the table
// label then shows that number and a column label has no text.
TableHeaderBar::ItemLabel TableHeaderBar::LabelOf(int item, const TableGeometry& geometry,
                                                  const TableGridModel* model) const {
  ItemLabel label;
  if (item == kHeaderItemTable) {
    label.band = GetTableLane();
    if (model) {
      label.text = TableLabel(*model, label.band, &label.value, &label.width);
    } else {
      label.value = label.width = label.band.right - label.band.left;
      label.text.Format(u"%d", label.width);
    }
    return label;
  }
  label.band = ColumnBand(geometry, item);
  label.spacer = geometry.spacerColumn == item;
  if (model) {
    label.text = ColumnLabel(LayoutMode(), *model, item, label.band, &label.value, &label.width, &label.autoStretch);
  } else {
    label.value = label.width = label.band.right - label.band.left;
  }
  return label;
}

RECT TableHeaderBar::LabelBox(CDC32* dc, const ItemLabel& label) const {
  const SIZE extent = label.text.IsEmpty() ? SIZE{0, 0} : dc->GetTextExtent(label.text, label.text.GetLength());
  return LabelRect(label.band, extent.cx, label.text.IsEmpty(), label.autoStretch != 0);
}

void TableHeaderBar::DrawItemLabel(CDC32* dc, const ItemLabel& label, int kind, COLORREF colour) const {
  const RECT bar{barRect.left, barRect.top, RightEdge(), barRect.bottom};
  DrawHeaderLabel(dc, label.band, bar, label.text, kind, label.spacer, label.autoStretch != 0, colour);
}

// Measures once and keeps the result; a width of 0 is measured again on the next call. The font
// choice must match the one in Draw, or the tab would not fit its caption.
void TableHeaderBar::MeasureHeaderTab(CDC32* dc) {
  if (tabExtent_.cx > 0) return;
  CFont* font = UIFontTable::Instance().IsInitialized() ? UIFontTable::Instance().GetFont(1, 0) : nullptr;
  CFont* old = dc->SelectObject(font ? font : HeaderLabelFont());
  const CString caption = HeaderTabCaption();
  tabExtent_ = dc->GetTextExtent(caption, caption.GetLength());
  dc->SelectObject(old);
}

// Paints from back to front: tab, strip, edge lines, then for each item its dimension line with
// the label over it. All DC settings are saved at the top and restored at the end, so the caller's
// DC comes back as it was.
void TableHeaderBar::Draw(CDC32* dc, TableDecorationHost& view, const TableGeometry* geometry,
                          const TableGridModel* model) {
  const COLORREF colour = view.LayoutGroupColour();
  const COLORREF oldText = dc->SetTextColor(RGB(255, 255, 255));
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  const UINT oldAlign = dc->SetTextAlign(TA_BASELINE | TA_LEFT);
  CFont* uiFont = UIFontTable::Instance().IsInitialized() ? UIFontTable::Instance().GetFont(1, 0) : nullptr;
  CFont* oldFont = dc->SelectObject(uiFont ? uiFont : HeaderLabelFont());
  CPen pen(PS_SOLID, 1, colour);
  CPen* oldPen = dc->SelectObject(&pen);
  if (showTab) {
    MeasureHeaderTab(dc);
    const RECT tab = GetTabRect();
    dc->FillSolidRectLogical(tab, colour);
    dc->TextOutLogical(tab.left + 2, tab.top + 10, HeaderTabCaption());
  }
  // The tab used the interface font. The labels are measured with the selected font, so the switch
  // has to come before any of them; oldFont still holds the caller's font.
  dc->SelectObject(HeaderLabelFont());
  if (showBar && table) {
    RECT rect, margins;
    table->GetAbsoluteRect(&rect);
    table->GetMargins(&margins);
    // The margins are taken off so that the bar follows the table's box and not the space around
    // it. This comes before the strip, edges and lanes are worked out, so they use the table's
    // current place.
    SetTableRect(RECT{rect.left + margins.left, rect.top + margins.top, rect.right - margins.right,
                      rect.bottom - margins.bottom});
  }
  if (showBar) {
    const int right = RightEdge();
    FillBarTranslucent(dc, RECT{barRect.left, barRect.top, right, barRect.bottom - 1}, kHeaderLabelFill,
                       kHeaderBarAlpha);
    // Drawn upwards to barRect.top - 1, which LineTo leaves out, so the last pixel is the bar's
    // top row.
    BarLine(dc, barRect.left, barRect.bottom - 1, barRect.left, barRect.top - 1);
    BarLine(dc, right, barRect.bottom - 1, right, barRect.top - 1);
    if (LayoutMode()) {
      // The extra line runs along the side away from the table: the top row when the bar is above,
      // the bottom row when it is below. It ends at right + 1 so that the corner pixel is drawn.
      const int y = barAbove ? barRect.top : barRect.bottom - 1;
      BarLine(dc, barRect.left, y, right + 1, y);
    }
    // The text colour was white for the tab's caption. The dotted lines take their ink from it, so
    // it changes before the first dimension line.
    dc->SetTextColor(colour);
    const int columns = geometry ? static_cast<int>(geometry->columnBounds.size()) : 0;
    for (int c = 0; c < columns && model; ++c) {
      const ItemLabel label = LabelOf(c, *geometry, model);
      DrawDimensionLine(dc, label.band, label.value, label.spacer, LayoutMode(), view.PatternBrush());
      DrawItemLabel(dc, label, menuItem == c ? kLabelPressed : kLabelNormal, colour);
    }
    // Without a model or geometry there are no columns to name, so the whole bar becomes one band
    // with its pixel width as the label. Value and band are equal, so no dots appear.
    if (!model || !geometry) {
      const RECT whole{barRect.left, barRect.top, right, barRect.bottom};
      CString text;
      text.Format(u"%d", right - barRect.left);
      DrawDimensionLine(dc, whole, right - barRect.left, false, LayoutMode(), view.PatternBrush());
      DrawHeaderLabel(dc, whole, whole, text, kLabelNormal, false, false, colour);
    } else if (twoLanes) {
      const ItemLabel label = LabelOf(kHeaderItemTable, *geometry, model);
      DrawDimensionLine(dc, label.band, label.value, false, LayoutMode(), view.PatternBrush());
      DrawItemLabel(dc, label, menuItem == kHeaderItemTable ? kLabelPressed : kLabelNormal, colour);
    }
  }
  // Takes the local pen out of the DC before its destructor runs at the end of the method.
  dc->SelectObject(oldPen);
  dc->SelectObject(oldFont);
  dc->SetTextAlign(oldAlign);
  dc->SetBkMode(oldMode);
  dc->SetTextColor(oldText);
}

// Used in two phases. The call with begin set draws nothing and only records the starting widths,
// even for a hidden bar; later calls turn delta into new widths and draw the labels that changed.
void TableHeaderBar::DrawResizeFeedback(CDC32* dc, TableDecorationHost& view, int delta, int column,
                                        bool betweenColumns, bool begin) {
  if (!showBar && !begin) return;
  TableGeometry* geometry = view.FindTableGeometry(tableRun);
  if (!geometry) return;
  TableGridModel model;
  model.Init(nullptr, true);
  const TableGridModel* grid = tableRun && model.BuildFromTable(tableRun) ? &model : nullptr;
  const int columns = static_cast<int>(geometry->columnBounds.size());
  if (begin) {
    const int columnWidth = column >= 0 && column < columns ? LabelOf(column, *geometry, grid).width : 0;
    // The last column has no right neighbour: with three columns and column 2 dragged, the next
    // width is recorded as 0.
    const int nextWidth = column >= 0 && column + 1 < columns ? LabelOf(column + 1, *geometry, grid).width : 0;
    BeginResizeFeedback(columnWidth, nextWidth, LabelOf(kHeaderItemTable, *geometry, grid).width);
    return;
  }
  CFont* oldFont = dc->SelectObject(HeaderLabelFont());
  const UINT oldAlign = dc->SetTextAlign(TA_BASELINE | TA_LEFT);
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  const COLORREF colour = view.LayoutGroupColour();
  const ResizeFeedback feedback = UpdateResizeFeedback(delta, column, columns, betweenColumns);
  const auto show = [&](FeedbackLabel what, int item, int value) {
    // For a drag of the last column, column + 1 equals columns and is stopped here before LabelOf
    // asks for bounds that do not exist.
    if (what == FeedbackLabel::kNone || item >= columns) return;
    ItemLabel label = LabelOf(item, *geometry, grid);
    if (what == FeedbackLabel::kLive) label.text.Format(u"%ld", static_cast<long>(value));
    // A stretch column would otherwise draw its wave in place of the live number, since the wave
    // wins over text.
    label.autoStretch = what == FeedbackLabel::kLive ? 0 : label.autoStretch;
    DrawItemLabel(dc, label, what == FeedbackLabel::kLive ? kLabelLive : kLabelNormal, colour);
  };
  if (column >= 0) show(feedback.column, column, feedback.columnValue);
  if (column >= 0) show(feedback.next, column + 1, feedback.nextValue);
  show(feedback.table, kHeaderItemTable, feedback.tableValue);
  dc->SetBkMode(oldMode);
  dc->SetTextAlign(oldAlign);
  dc->SelectObject(oldFont);
}

void TableHeaderBar::Invalidate(TableDecorationHost& view) {
  if (!view.HasWindow()) return;
  // In layout mode the right edge line is drawn at barRect.right itself, a column that a rectangle
  // leaves out, so the area grows by one pixel.
  view.InvalidateViewRect(RECT{barRect.left, barRect.top, barRect.right + (LayoutMode() ? 1 : 0), barRect.bottom});
  if (showTab) view.InvalidateViewRect(GetTabRect());
}

// Narrows the clip region of dc and leaves it narrowed. ShowRollover uses it so that a label drawn
// for one bar does not paint over bars earlier in the list.
void TableHeaderBar::ExcludeFromClip(CDC32* dc) const {
  const RECT tab = GetTabRect();
  if (showTab && !IsRectEmpty(&tab)) dc->ExcludeClipRectLogical(tab);
  if (showBar) dc->ExcludeClipRectLogical(RECT{barRect.left, barRect.top, RightEdge() - 1, barRect.bottom - 1});
}
