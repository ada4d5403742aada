/*
 * Works out the box, alignment and picture placement of items that stand for replaced content such
 * as images. The Resolve methods store the alignment and float side, which the later steps read:
 * ComputeItemBoxMetrics needs floatSide, and GetAscentDescent and AlignVertically need valign.
 * GetAscentDescent makes room in the line, then GetRect moves the content to its place inside the
 * item. The draw helpers scale, centre or crop a picture into a given rectangle.
 */
#include "engine/layout/objects/view_item_replaced.h"

#include <algorithm>

#include "engine/layout/lines/view_block_list.h"
#include "engine/layout/objects/layout_images.h"
#include "engine/layout/styles/view_style_resolver.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/positions/run_walker.h"
#include "foundation/drawing/dc32.h"
#include "platform/base/strings/tchar_funcs.h"

namespace {

constexpr int kMaxSpacing = 750;

// Whether value starts with prefix, without regard to case.
bool StartsNoCase(const char16_t* value, const char16_t* prefix) {
  auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
  for (; *prefix; ++value, ++prefix)
    if (!*value || lower(*value) != lower(*prefix)) return false;
  return true;
}

int OnImg(RunWalker*, Run* run, int, int leaving, void* user) {
  if (leaving || run->tag != TAG_IMG) return kWalkContinue;
  *static_cast<Run**>(user) = run;
  return kWalkStop;
}

}  // namespace

// Matches by prefix, so "TOP" and "topmost" both give 4. A null run, a missing attribute or an
// unlisted word such as "left" gives 0.
int ViewStyleResolver::ObjectAlignmentOfAttribute(Run* run) {
  const char16_t* align = run ? run->GetAttribute(ATTR_ALIGN, nullptr, false) : nullptr;
  if (!align) return 0;
  struct Keyword {
    const char16_t* text;
    int code;
  };
  // In this order: "texttop" must not be read as "top", nor "absmiddle" as
  // "middle".
  static const Keyword kWords[] = {{u"top", 4},    {u"texttop", 5}, {u"middle", 6},   {u"absmiddle", 1},
                                   {u"center", 1}, {u"bottom", 7},  {u"absbottom", 2}};
  for (const Keyword& k : kWords)
    if (StartsNoCase(align, k.text)) return k.code;
  return 0;
}

Run* FindFirstImg(Run* run) {
  Run* found = nullptr;
  if (!run) return nullptr;
  RunWalker walker;
  // IMG is looked for under both kinds, and the walk stops at the first one entered; found stays
  // null when there is none.
  walker.callbacks[RUN_EMPTY_TAG] = &OnImg;
  walker.callbacks[RUN_ELEMENT] = &OnImg;
  walker.WalkRunSpan(run, run, &found);
  return found;
}

int ViewItemReplacedContentObject::ReadSpacing(Run* run, int attr, int fallback) {
  const char16_t* text = run ? run->GetAttribute(attr, nullptr, false) : nullptr;
  if (!text) return fallback;
  // The fallback serves only a missing attribute. Text that is no number reads as 0, "-5" becomes
  // 0 and "900" becomes 750.
  return std::clamp(_wtoi(text), 0, kMaxSpacing);
}

RECT* ViewItemReplacedContentObject::GetContentRect(RECT* out) {
  GetBoundsRect(out);
  out->left += borders.left;
  out->top += borders.top;
  out->right -= borders.right;
  out->bottom -= borders.bottom;
  return out;
}

RECT* ViewItemReplacedContentObject::GetMargins(RECT* out) {
  *out = RECT{margins.left + hspace, margins.top + vspace, margins.right + hspace, margins.bottom + vspace};
  return out;
}

RECT* ViewItemReplacedContentObject::GetRect(RECT* out) {
  GetAbsoluteRect(out);
  // The height is rebuilt from the content because the item's own rectangle can be taller than its
  // content, for instance when it fills the line. AlignVertically then uses the difference between
  // the two.
  out->bottom = out->top + contentHeight + 2 * vspace + borders.top + borders.bottom + margins.top + margins.bottom +
                (legacyBoxModel ? 0 : padding.top + padding.bottom);
  if (placement == kPlacementInFlow) AlignVertically(out);
  return out;
}

void ViewItemReplacedContentObject::GetAscentDescent(int lineAbove, int, int* above, int* below) {
  const int a = *above;
  const int b = *below;
  const int h = rect.bottom - rect.top;
  switch (valign) {
    case kReplacedVAlignAbsMiddle:
      // Grows the line around its present centre. With a = 12, b = 4 and h = 30, nb is 4 + 15 - 8
      // = 11 and above becomes 19, so the centre stays 4 above the baseline. An item lower than
      // the line changes nothing.
      if (h >= a + b) {
        const int nb = b + h / 2 - (a + b) / 2;
        *above = h - nb;
        *below = nb;
      }
      return;
    case kReplacedVAlignAbsBottom: *above = h - b; return;
    case kReplacedVAlignTop: *below = h - a; return;
    case kReplacedVAlignTextTop:
      // Kept for AlignVertically, which needs the ascent as it was at this moment.
      textTopAbove = a;
      *below = h - lineAbove;
      return;
    case kReplacedVAlignMiddle:
      *above = h / 2;
      *below = h / 2;
      return;
    case kReplacedVAlignNone:
    case kReplacedVAlignBaseline:
    case kReplacedVAlignBottom: *above = h; return;
    default: return;
  }
}

void ViewItemReplacedContentObject::AlignVertically(RECT* r) {
  const int H = rect.bottom - rect.top;
  const int h = r->bottom - r->top;
  int dy = 0;
  switch (valign) {
    case kReplacedVAlignAbsMiddle: dy = H / 2 - h / 2; break;
    case kReplacedVAlignAbsBottom: dy = H - h; break;
    case kReplacedVAlignBaseline:
    // Puts the content's bottom on the baseline: with H = 40, baseline = 4 and h = 30, dy is 6 and
    // the bottom lands at 36.
    case kReplacedVAlignBottom: dy = H - baseline - h; break;
    case kReplacedVAlignTextTop: dy = H - textTopAbove - baseline; break;
    case kReplacedVAlignMiddle:
      if (baseline) dy = H - h / 2 - baseline;
      break;
    case kReplacedVAlignNone: r->top += frameY + vspace; return;
    default: return;
  }
  r->top += dy;
  r->bottom += dy;
}

RECT ViewItemReplacedContentObject::GetFramedRect(const RECT& r) const {
  if (!hasFrame) return r;
  // CSS borders take the place of the plain frame: one nonzero side is enough for frameX and
  // frameY to be ignored.
  if (borders.left || borders.top || borders.right || borders.bottom)
    return RECT{r.left - borders.left, r.top - borders.top, r.right + borders.right, r.bottom + borders.bottom};
  return RECT{r.left - frameX, r.top - frameY, r.right + frameX, r.bottom + frameY};
}

int ViewItemReplacedContentObject::ResolveVAlign(BlockLayoutContext* ctx) {
  // The resolver decides when there is one; without it only the align attribute counts.
  valign = ctx && ctx->resolver ? ctx->resolver->GetObjectAlignment(run)
                                : ViewStyleResolver::ObjectAlignmentOfAttribute(run);
  return valign;
}

int ViewItemReplacedContentObject::ResolveFloatSide(BlockLayoutContext* ctx) {
  floatSide = ctx && ctx->resolver ? ctx->resolver->GetFloat(run, nullptr) : 0;
  return floatSide;
}

void ComputeItemBoxMetrics(ViewItem* item, BlockLayoutContext* ctx) {
  ViewStyleResolver* resolver = ctx ? ctx->resolver : nullptr;
  // The enclosing box sets the width handed to the resolver; the line's width serves only when
  // there is no box, and 0 when there is no context either.
  const int containerWidth = item->box ? item->box->contentWidth : (ctx ? ctx->lineRect.right - ctx->lineRect.left : 0);
  item->cssHeight = 0;
  // Cleared before the early return, so an item without a resolver ends up with no edges instead
  // of those of an earlier layout.
  item->margins = item->borders = item->padding = EdgeInts{};
  if (!resolver) return;
  const CssSize h = resolver->GetCssSize(item->run, true);
  // A percentage height is not taken over, so cssHeight stays 0 for it.
  if (h.given && !h.percent) item->cssHeight = static_cast<int>(h.value);
  const BoxMetrics m = resolver->GetBoxMetrics(item->run, containerWidth, 1);
  item->cssWidth = m.width;
  item->margins = {m.margins.left, m.margins.top, m.margins.right, m.margins.bottom};
  item->borders = {m.borders.left, m.borders.top, m.borders.right, m.borders.bottom};
  item->padding = {m.paddings.left, m.paddings.top, m.paddings.right, m.paddings.bottom};
  item->isBlockDisplay = resolver->IsBlock(item->run);
  if (item->isBlockDisplay) {
    const int t = item->type;
    // A block keeps its margins and borders here only if it floats, or if it is an untranslated
    // graphic, table or layer. Its padding is dropped in either case.
    const bool keeps =
        item->floatSide != 0 || (!item->IsTranslated() && (t == kItemGraphic || t == kItemTable || t == kItemLayer));
    if (!keeps) item->margins = item->borders = EdgeInts{};
    item->padding = EdgeInts{};
  } else if (item->legacyBoxModel) {
    item->padding = EdgeInts{};
  }
}

void ViewItemReplacedContentObject::ComputeBoxMetrics(BlockLayoutContext* ctx) { ComputeItemBoxMetrics(this, ctx); }

void ViewItemReplacedContentObject::AddBoxMetrics() {
  // Blocks that are translated, or are neither graphic nor table, do not grow by their edges. For
  // the rest only right and bottom move, so the top-left corner stays put.
  if (isBlockDisplay && (IsTranslated() || (type != kItemGraphic && type != kItemTable))) return;
  rect.right += margins.left + margins.right + borders.left + borders.right;
  rect.bottom += margins.top + margins.bottom + borders.top + borders.bottom;
  if (!legacyBoxModel) {
    rect.right += padding.left + padding.right;
    rect.bottom += padding.top + padding.bottom;
  }
}

void ViewItemReplacedContentObject::DrawImageCentered(CDC32* dc, CorvelURLObject* image, const RECT& r,
                                                      COLORREF background) {
  if (!image) {
    dc->FillSolidRectLogical(r, background);
    return;
  }
  const SIZE s = image->GetSize();
  const int W = r.right - r.left;
  const int H = r.bottom - r.top;
  // The background is skipped only when the picture has exactly the size of r and covers it.
  if (s.cx != W || s.cy != H) dc->FillSolidRectLogical(r, background);
  RECT to = r;
  // A gap of one pixel is stretched over instead of centred. With W = 100 and a picture 60 wide,
  // the left edge moves in by 20; a picture larger than r is squeezed to fit, each direction on
  // its own.
  if (W > s.cx + 1) {
    to.left = r.left + (W - s.cx) / 2;
    to.right = to.left + s.cx;
  }
  if (H > s.cy + 1) {
    to.top = r.top + (H - s.cy) / 2;
    to.bottom = to.top + s.cy;
  }
  DrawURLObject(dc, image, to);
}

void ViewItemReplacedContentObject::DrawImageFitted(CDC32* dc, CorvelURLObject* image, const RECT& r, int crop,
                                                    COLORREF background, int halign, int valignCode) {
  if (!image) {
    dc->FillSolidRectLogical(r, background);
    return;
  }
  const SIZE s = image->GetSize();
  const double w = s.cx;
  const double h = s.cy;
  const int W = r.right - r.left;
  const int H = r.bottom - r.top;
  // Guards the divisions below; an empty picture or rectangle draws nothing at all.
  if (s.cx <= 0 || s.cy <= 0 || W <= 0 || H <= 0) return;
  const bool narrower = w / h < static_cast<double>(W) / H;
  RECT src{0, 0, s.cx, s.cy};
  RECT to = r;
  // Code 1 halves the free space and code 2 puts all of it in front; other codes leave the picture
  // at the left or top.
  auto place = [](int free, int code) { return code == 1 ? free / 2 : code == 2 ? free : 0; };
  if (crop) {
    if (narrower) {
      // Cropping cuts the source so that it fills r. A 100 x 200 picture in a 200 x 200 box shows
      // a strip 200 / 200 * 100 = 100 high; with code 1 it is rows 50 to 150.
      const int strip = static_cast<int>(static_cast<double>(H) / W * w);
      src.top = place(s.cy - strip, valignCode);
      src.bottom = src.top + strip;
    } else {
      const int strip = static_cast<int>(static_cast<double>(W) / H * h);
      src.left = place(s.cx - strip, halign);
      src.right = src.left + strip;
    }
  } else if (narrower) {
    // Fitting keeps the whole picture and its proportions. The same 100 x 200 picture in a 200 x
    // 200 box is drawn 100 wide, and code 1 moves it in by 50.
    const int dw = static_cast<int>(H * w / h);
    to.left = r.left + place(W - dw, halign);
    to.right = to.left + dw;
  } else {
    const int dh = static_cast<int>(W * h / w);
    to.top = r.top + place(H - dh, valignCode);
    to.bottom = to.top + dh;
  }
  if (to.left != r.left || to.top != r.top || to.right != r.right || to.bottom != r.bottom)
    dc->FillSolidRectLogical(r, background);
  DrawURLObjectPart(dc, image, src, to);
}
