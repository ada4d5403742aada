/*
 * Decides which elements get an inline box, builds the tree of boxes for one text item and paints
 * it. The manager keeps a current box: Open nests a new one in it and makes that current, while
 * Close and CloseAllOpen set right edges and climb back out through next. SetExtent gives the
 * whole tree its vertical extent, which BorderRect needs, so it has to run before Draw. Drawing
 * goes from the outside in, so inner backgrounds lie over outer ones.
 */
#include "engine/layout/items/view_item_text_inline_box.h"

#include <functional>

#include "engine/layout/paint/view_item_box_paint.h"
#include "engine/layout/styles/display_class.h"
#include "engine/layout/styles/view_style_resolver.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "engine/model/tag_rules/third_party_tag_lookup.h"
#include "foundation/drawing/dc32.h"

namespace {

bool IsInlineBoxTag(int tag) {
  switch (tag) {
    case TAG_A:
    case TAG_B:
    case TAG_DIV:
    case TAG_EM:
    case TAG_H1:
    case TAG_H2:
    case TAG_H3:
    case TAG_H4:
    case TAG_H5:
    case TAG_H6:
    case TAG_I:
    case TAG_LI:
    case TAG_P:
    case TAG_SPAN:
    case TAG_STRONG:
    case TAG_U:
    case TAG_PSEUDO_XLAYERDIVREL:
    case TAG_PSEUDO_XLAYERSPANREL: return true;
    default: return false;
  }
}

}  // namespace

// Negative values count as well: a margin of -4 alone makes this true.
bool HasBoxWidth(const BoxMetrics& m) {
  for (const RECT* r : {&m.margins, &m.borders, &m.paddings})
    if (r->left || r->top || r->right || r->bottom) return true;
  return false;
}

namespace {

bool ShownInline(Run* run, ViewStyleResolver* resolver) {
  if (resolver->GetDisplayClass(run) == kDisplayNone || resolver->IsBlock(run)) return false;
  return !IsAbsoluteLayer(run) && resolver->GetFloat(run, nullptr) == 0;
}

bool MayHaveBox(Run* run, ViewStyleResolver* resolver) {
  // Null run or resolver is turned away here, which lets both callers go on to ShownInline without
  // testing again. The tag is mapped first, so a third-party tag that maps to a listed one
  // qualifies too.
  return run && resolver && run->kind == RUN_ELEMENT && IsInlineBoxTag(MapThirdPartyTag(run->tag));
}

}  // namespace

bool InlineBoxMetrics(Run* run, ViewStyleResolver* resolver, int against, BoxMetrics* out) {
  if (!MayHaveBox(run, resolver) || !ShownInline(run, resolver)) return false;
  *out = resolver->GetBoxMetrics(run, against, 0);
  return true;
}

// Unlike InlineBoxMetrics, this may have filled out even when it returns false, so only the return
// value tells whether there is a box.
bool InlineBoxWidths(Run* run, ViewStyleResolver* resolver, int against, BoxMetrics* out) {
  if (!MayHaveBox(run, resolver)) return false;
  *out = resolver->GetBoxMetrics(run, against, 0);
  return HasBoxWidth(*out) && ShownInline(run, resolver);
}

RECT ViewItemTextInlineBox::BorderRect() const {
  // With the text's top at 20, a padding of 2 and a border of 1, the outer top edge is 17. Margins
  // stay outside and are not painted.
  return {left, top - metrics.paddings.top - metrics.borders.top, right,
          bottom + metrics.paddings.bottom + metrics.borders.bottom};
}

void ViewItemTextInlineBox::Draw(CDC32* dc, ViewStyleResolver* resolver) const {
  // A box without width paints nothing itself, but its nested boxes still get their turn below.
  if (right > left) {
    const RECT outer = BorderRect();
    // On a side where the box goes on to another item, inner and outer edges coincide, leaving no
    // room for a border there.
    const RECT inner{continued ? outer.left : outer.left + metrics.borders.left, outer.top + metrics.borders.top,
                     openRight ? outer.right : outer.right - metrics.borders.right,
                     outer.bottom - metrics.borders.bottom};
    // The mask clears the top byte and keeps the three color bytes of the COLORREF.
    if (hasBackground) dc->FillSolidRectLogical(outer, background & 0x00FFFFFF);
    BorderLook look;
    if (resolver && resolver->GetBorderStyles(run, &look)) {
      // Index 3 is the left side and index 1 the right.
      if (continued) look.styles[3] = kBorderNone;
      if (openRight) look.styles[1] = kBorderNone;
      DrawBoxBorders(dc, outer, inner, look.styles, look.colors);
    }
  }
  for (const auto& box : nested) box->Draw(dc, resolver);
}

ViewItemTextInlineBox* ViewItemTextInlineBoxMgr::Open(Run* run, const BoxMetrics& m, ViewStyleResolver* resolver, int x,
                                                      bool continued) {
  auto box = std::make_unique<ViewItemTextInlineBox>();
  box->run = run;
  box->metrics = m;
  box->hasBackground = resolver && resolver->GetBackgroundColor(run, &box->background);
  // The box has no width until Close or CloseAllOpen moves its right edge.
  box->left = box->right = x;
  box->continued = continued;
  box->next = current_;
  // The raw pointer is taken before the move below empties box; the tree owns the object from then
  // on.
  ViewItemTextInlineBox* made = box.get();
  (current_ ? current_->nested : outermost_).push_back(std::move(box));
  current_ = made;
  return made;
}

bool ViewItemTextInlineBoxMgr::Close(Run* run, int x) {
  // Only the innermost open box can close. For any other run nothing changes, which also covers
  // elements that never got a box.
  if (!current_ || current_->run != run) return false;
  current_->right = x;
  current_ = current_->next;
  return true;
}

void ViewItemTextInlineBoxMgr::CloseAllOpen(int x) {
  for (; current_; current_ = current_->next) {
    current_->right = x;
    current_->openRight = true;
  }
}

void ViewItemTextInlineBoxMgr::SetExtent(int top, int bottom) {
  // A std::function rather than auto, because the lambda has to call itself by name for the nested
  // levels.
  const std::function<void(const std::vector<std::unique_ptr<ViewItemTextInlineBox>>&)> set = [&](const auto& boxes) {
    for (const auto& box : boxes) {
      box->top = top;
      box->bottom = bottom;
      set(box->nested);
    }
  };
  set(outermost_);
}

void ViewItemTextInlineBoxMgr::Draw(CDC32* dc, ViewStyleResolver* resolver) const {
  for (const auto& box : outermost_) box->Draw(dc, resolver);
}

void ViewItemTextInlineBoxMgr::Clear() {
  // current_ points into the tree that outermost_ owns, so it is reset along with it and cannot
  // dangle.
  current_ = nullptr;
  outermost_.clear();
}
