// The horizontal rule: thickness from SIZE (or a style sheet's height and
// borders), width from WIDTH (pixels or a percentage of the room), placed by
// ALIGN, drawn shaded or solid (or as a styled box).
#include <algorithm>

#include "engine/layout/lines/styled_text.h"
#include "engine/layout/lines/view_block.h"
#include "engine/layout/lines/view_block_list.h"
#include "engine/layout/objects/view_item_markers.h"
#include "engine/layout/paint/view_item_box_paint.h"
#include "engine/layout/styles/box_metrics.h"
#include "engine/layout/styles/view_style_resolver.h"
#include "engine/model/names/attr_ids.h"
#include "foundation/drawing/dc32.h"
#include "platform/base/strings/tchar_funcs.h"

namespace {

constexpr int kMaxThickness = 750;

// The leading decimal number of text (0 when it starts with none), and the
// character right after it.
int LeadingNumber(const char16_t* text, char16_t* after) {
  long long n = 0;
  const char16_t* p = text;
  for (; *p >= u'0' && *p <= u'9'; ++p) n = std::min<long long>(n * 10 + (*p - u'0'), 0x7FFFFFFF);
  if (after) *after = *p;
  return static_cast<int>(n);
}

bool AlignIs(const char16_t* a, const char16_t* b) {
  auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
  for (; *a && *b; ++a, ++b)
    if (lower(*a) != lower(*b)) return false;
  return *a == *b;
}

// A rule the style sheet gives a height, a background or borders is a box
// that tall between its borders (the height counts the content, as for any
// block); false, leaving thickness alone, for a rule of attributes only.
bool StyledThickness(ViewStyleResolver* resolver, Run* run, int room, int* thickness) {
  if (!resolver) return false;
  const CssSize height = resolver->GetCssSize(run, true);
  const bool fixedHeight = height.given && !height.percent;
  COLORREF background = 0;
  BorderLook look;
  if (!fixedHeight && !resolver->GetBackgroundColor(run, &background) && !resolver->GetBorderStyles(run, &look))
    return false;
  const BoxMetrics m = resolver->GetBoxMetrics(run, room, 0);
  const int t = (fixedHeight ? std::max(0, static_cast<int>(height.value)) : 0) + m.borders.top + m.borders.bottom;
  if (t <= 0 && !fixedHeight) return false;
  *thickness = std::min(t, kMaxThickness);
  return true;
}

// The styled rule: its background inside the borders, then the borders.
void DrawStyledRule(CDC32* dc, ViewStyleResolver* resolver, Run* run, const RECT& r) {
  if (!resolver) return;
  const BoxMetrics m = resolver->GetBoxMetrics(run, r.right - r.left, 0);
  const RECT inner{r.left + m.borders.left, r.top + m.borders.top, r.right - m.borders.right,
                   r.bottom - m.borders.bottom};
  COLORREF background = 0;
  if (inner.right > inner.left && inner.bottom > inner.top && resolver->GetBackgroundColor(run, &background))
    dc->FillSolidRectLogical(inner, background);
  BorderLook look;
  if (resolver->GetBorderStyles(run, &look)) DrawBoxBorders(dc, r, inner, look.styles, look.colors);
}

}  // namespace

COLORREF OutlineDarkColor(COLORREF background) {
  return (background & 0xFFFFFF) == RGB(128, 128, 128) ? PALETTERGB(0, 0, 0) : PALETTERGB(128, 128, 128);
}

COLORREF OutlineLightColor(COLORREF background) {
  return (background & 0xFFFFFF) == RGB(255, 255, 255) ? PALETTERGB(192, 192, 192) : PALETTERGB(255, 255, 255);
}

void ViewItemRule::Layout(BlockLayoutContext* ctx) {
  const int room = rect.right - rect.left;
  end = RunPos{run, kOffsetAfter};
  noShade = run->GetAttribute(ATTR_NOSHADE, nullptr, false) != nullptr;
  // On a standards page the rule is a block of its own, as a browser draws
  // it: no half line above and below it (its margins part it from its
  // neighbours), and two rows without a SIZE, a browser's two 1-pixel
  // borders.
  const bool standards = !ViewItem::DefaultLegacyBoxModel;
  int t = noShade || standards ? 1 : 2;
  if (const char16_t* size = run->GetAttribute(ATTR_SIZE, nullptr, false)) t = _wtoi(size) - 1;
  if (t < 0) t = 1;
  if (t > kMaxThickness) t = kMaxThickness;
  styledBox = StyledThickness(ctx->resolver, run, room, &t) ? 1 : 0;
  int w = styledBox ? room : room - 3;
  if (const char16_t* width = run->GetAttribute(ATTR_WIDTH, nullptr, false)) {
    char16_t after = 0;
    long long n = LeadingNumber(width, &after);
    if (after == u'%') n = (static_cast<long long>(w) * n + 50) / 100;
    if (n < 1) n = 1;
    if (n > w) rect.right = rect.left + static_cast<int>(n);
    w = static_cast<int>(n);
  }
  const int itemWidth = rect.right - rect.left;
  const char16_t* align = run->GetAttribute(ATTR_ALIGN, nullptr, false);
  int x = styledBox && w == itemWidth ? 0 : (itemWidth - w) / 2;
  if (align && AlignIs(align, u"left")) x = 1;
  if (align && AlignIs(align, u"right")) x = itemWidth - w - 2;
  int lineHeight = 0;
  ViewTextStyle style;
  if (!standards && ctx->resolver && ctx->dc && ctx->resolver->GetTextStyleAt(RunPos{run, kOffsetBefore}, &style))
    lineHeight = SelectStyle(ctx->dc, style).lineHeight;
  ruleRect = RECT{x, lineHeight / 2, x + w, lineHeight / 2 + t};
  // Drawn lines take the row at the rule's bottom too; a styled box fills
  // its thickness alone.
  const int rows = standards && !styledBox ? t + 1 : t;
  SetRect(RECT{rect.left, rect.top, rect.right, rect.top + lineHeight + rows});
  ctx->status = kLayoutAfterBreak;
  if (ctx->itemIndex == 0 && ctx->block) ctx->block->laidOut = 0;
}

RECT ViewItemRule::SpanRect() {
  RECT a;
  GetAbsoluteRect(&a);
  return RECT{a.left + ruleRect.left, a.top, a.left + ruleRect.right, a.bottom};
}

void ViewItemRule::Draw(CDC32* dc, ViewBlockList* list, ViewStyleResolver* resolver) {
  RECT a;
  GetAbsoluteRect(&a);
  const RECT r{ruleRect.left + a.left, ruleRect.top + a.top, ruleRect.right + a.left, ruleRect.bottom + a.top};
  if (styledBox) {
    DrawStyledRule(dc, resolver, run, r);
    return;
  }
  ViewTextStyle style;
  if (resolver && resolver->GetTextStyleAt(RunPos{run, kOffsetInsideStart}, &style)) {
    SelectStyle(dc, style);
    // Only a highlight preference makes a style's background opaque.
    if (style.opaqueBackground > 0) dc->FillSolidRectLogical(r, style.backColor);
  }
  COLORREF background = RGB(255, 255, 255);
  if (resolver && list && list->start.run) resolver->GetBackgroundColor(list->start.run, &background);
  CPen dark(PS_SOLID, 0, OutlineDarkColor(background));
  CPen light(PS_SOLID, 0, OutlineLightColor(background));
  CPen* oldPen = dc->SelectObject(&dark);
  if (r.top == r.bottom) {
    dc->MoveTo(r.left, r.top);
    dc->LineTo(r.right, r.top);
  } else if (noShade) {
    CBrush solid(OutlineDarkColor(background));
    CBrush* oldBrush = dc->SelectObject(&solid);
    dc->DrawRectangle(r);
    dc->MoveTo(r.right, r.top);
    dc->LineTo(r.right, r.bottom);
    dc->LineTo(r.left, r.bottom);
    dc->LineTo(r.left, r.top);
    dc->SelectObject(oldBrush);
  } else {
    dc->MoveTo(r.left, r.bottom);
    dc->LineTo(r.left, r.top);
    dc->LineTo(r.right, r.top);
    dc->SelectObject(&light);
    dc->LineTo(r.right, r.bottom);
    dc->LineTo(r.left, r.bottom);
  }
  dc->SelectObject(oldPen);
}

void ViewItemRule::HighlightAll(CDC32* dc, const RECT*, int) {
  RECT s = SpanRect();
  s.right += 1;
  dc->InvertRectLogical(s);
}

void ViewItemRule::HighlightFrom(CDC32* dc, const RECT* startCaret, const RECT* clip, int flag) {
  if (startCaret && startCaret->left < SpanRect().right) HighlightAll(dc, clip, flag);
}

void ViewItemRule::HighlightTo(CDC32* dc, const RECT* endCaret, const RECT* clip, int flag) {
  if (endCaret && endCaret->right > SpanRect().left) HighlightAll(dc, clip, flag);
}

int ViewItemRule::HitTest(const POINT& pt, ItemHit* out) {
  const RECT s = SpanRect();
  // Both bounds fall back to the span's edges together when it is too
  // narrow for zones.
  return ZoneHitTest(run, s, s.left + 5 < s.right - 5 ? 5 : 0, pt, kOffsetAfter, out);
}

int ViewItemRule::GetCursor(const POINT& pt) {
  const RECT s = SpanRect();
  return ZoneCursor(s, s.left + 5 < s.right - 5 ? 5 : 0, pt);
}

RECT* ViewItemRule::GetCaretRect(RECT* out, const ViewItemCursor*, const RunPos* pos) {
  const RECT s = SpanRect();
  RunRange span;
  span.Set(start.run, start.offset, run, kOffsetBefore, 2);
  const bool before = pos && (*pos == span.start || *pos == span.end || span.ContainsPos(*pos));
  const int x = before ? s.left : s.right;
  *out = RECT{x, s.top, x, s.bottom};
  return out;
}

void ViewItemRule::GetLeftEdgeRect(RECT* out) {
  *out = SpanRect();
  out->right = out->left;
}

void ViewItemRule::GetRightEdgeRect(RECT* out) {
  *out = SpanRect();
  out->left = out->right;
}
