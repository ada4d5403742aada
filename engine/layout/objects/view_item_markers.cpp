/*
 * Lays out and draws the marks that stand in a line for markup. Each Layout sets end, which fixes
 * how much of the document the item covers, and then its size: two classes take a built-in picture
 * through LayoutIcon, two collapse to no width. The toggle stretch and the named anchor look for
 * their end with a RunWalker, whose callbacks report through the user pointer.
 */
#include "engine/layout/objects/view_item_markers.h"

#include "engine/layout/items/view_item_registry.h"
#include "engine/layout/objects/layout_images.h"
#include "engine/model/documents/toggle_visibility_group.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/positions/run_walker.h"

namespace {

constexpr int kKwObjectPicture = 6262;
constexpr int kAnchorPicture = 7040;

// The first or last tag of the toggle group the run belongs to.
bool IsToggleGroupEdge(const Run* run) {
  const ToggleVisibilityGroup* g = run->GetToggleGroup();
  return g && (run == g->firstTag || run == g->endTag);
}

struct ToggleScan {
  ViewItem* item;
  bool seenFirst = false;
};

// The walk starts at the item's own tag, so the first toggle tag met is only noted; the second is
// the partner, and the item ends just before it.
int OnToggleTag(RunWalker*, Run* run, int, int, void* user) {
  auto* scan = static_cast<ToggleScan*>(user);
  if (run->tag != TAG_QV_TOGGLEVISIBILITY) return kWalkContinue;
  if (!scan->seenFirst) {
    scan->seenFirst = true;
    return kWalkContinue;
  }
  scan->item->end = RunPos{run, kOffsetBefore};
  return kWalkStop;
}

int OnAnchorContent(RunWalker*, Run* run, int kind, int, void* user) {
  if (kind == RUN_TEXT && run->tag == TEXT_BLANK) return kWalkContinue;
  *static_cast<int*>(user) = 1;
  return kWalkStop;
}

int PassOn(RunWalker*, Run*, int, int, void*) { return kWalkContinue; }

}  // namespace

void RegisterMarkerItemClasses() {
  ViewItemRegistry& r = ViewItemRegistry::Instance();
  r.Register(kItemKwObject, &MakeItem<ViewItemKwObject>);
  r.Register(kItemInvalidMarkup, &MakeItem<ViewItemInvalidMarkup>);
  r.Register(kItemInvisible, &MakeItem<ViewItemInvisible>);
  r.Register(kItemNamedAnchor, &MakeItem<ViewItemNamedAnchor>);
  r.Register(kItemRule, &MakeItem<ViewItemRule>);
}

void ViewItemKwObject::Layout(BlockLayoutContext* ctx) {
  end = RunPos{run, kOffsetAfter};
  LayoutIcon(ctx, kKwObjectPicture);
}

void ViewItemKwObject::Draw(CDC32* dc, ViewBlockList*, ViewStyleResolver* resolver) { DrawIcon(dc, resolver, icon); }

void ViewItemInvalidMarkup::Layout(BlockLayoutContext* ctx) {
  end = RunPos{run, kOffsetAfter};
  SetRect(RECT{rect.left, rect.top, rect.left, rect.top});
  ctx->status = kLayoutFits;
}

// Layout gives the item no width, so both zone bounds fall on one edge and the margin of 5 has no
// effect: with the edge at x = 40, a click at 39 lands before, 40 selects the markup and 41 lands
// after.
int ViewItemInvalidMarkup::HitTest(const POINT& pt, ItemHit* out) {
  RECT a;
  GetAbsoluteRect(&a);
  return ZoneHitTest(run, a, 5, pt, kOffsetAfter, out);
}

int ViewItemInvalidMarkup::GetCursor(const POINT& pt) {
  RECT a;
  GetAbsoluteRect(&a);
  return ZoneCursor(a, 5, pt);
}

void ViewItemInvisible::Layout(BlockLayoutContext* ctx) {
  if (IsToggleGroupEdge(run)) {
    end = RunPos{run, kOffsetAfter};
  } else {
    // Set before the scan, as the callback replaces it only when a partner turns up; without one
    // the stretch runs to endPos.
    end = ctx->endPos;
    ToggleScan scan{this};
    RunWalker walker;
    // Must come before the toggle callback is set, or it would overwrite it.
    for (int kind = RUN_TEXT; kind <= RUN_OBJECT_ELEMENT; ++kind) walker.callbacks[kind] = &PassOn;
    walker.callbacks[RUN_EMPTY_TAG] = &OnToggleTag;
    ScanRunsBetween(&walker, start, ctx->endPos, &scan);
  }
  SetRect(RECT{rect.left, rect.top, rect.left, rect.top});
  ctx->status = kLayoutFits;
}

int ViewItemInvisible::HitTest(const POINT&, ItemHit* out) {
  RECT b;
  GetBoundsRect(&b);
  out->objectKind = 2;
  out->object = 0;
  out->start = out->end = RunPos{start.run, kOffsetBefore};
  out->startCaret = out->endCaret = RECT{b.left, b.top, b.left, b.bottom};
  return 1;
}

void ViewItemNamedAnchor::Layout(BlockLayoutContext* ctx) {
  hasContent = 0;
  RunWalker walker;
  walker.callbacks[RUN_TEXT] = &OnAnchorContent;
  walker.callbacks[RUN_EMPTY_TAG] = &OnAnchorContent;
  walker.callbacks[RUN_ELEMENT] = &OnAnchorContent;
  walker.callbacks[RUN_OBJECT_ELEMENT] = &OnAnchorContent;
  walker.callbacks[RUN_DIRECTIVE] = &PassOn;
  walker.callbacks[RUN_VERBATIM] = &PassOn;
  // Scanning between the inside offsets keeps the A tag itself from counting. Blanks and a comment
  // leave hasContent at 0 and the picture covers the whole element; a word sets it, and the item
  // ends before the content so that it is still laid out.
  ScanRunsBetween(&walker, RunPos{run, kOffsetInsideStart}, RunPos{run, kOffsetInsideEnd}, &hasContent);
  end = RunPos{run, hasContent ? kOffsetInsideStart : kOffsetAfter};
  LayoutIcon(ctx, kAnchorPicture);
}

void ViewItemNamedAnchor::Draw(CDC32* dc, ViewBlockList*, ViewStyleResolver* resolver) {
  // Held for the drawing only: the layout's reference may go with the
  // next layout while a paint is under way.
  CorvelURLObject* picture = icon;
  if (picture) picture->AddRef();
  DrawIcon(dc, resolver, picture);
  ReleaseImage(picture);
}
