// Stretching an item's end over what follows it and shows nothing: blank
// text, hidden directives and the ends of the elements around it, up to the
// end of a paragraph.
#include "engine/layout/items/view_item.h"
#include "engine/layout/lines/block_layout_context.h"
#include "engine/layout/lines/creator_run_scanner.h"
#include "engine/layout/styles/layout_role.h"
#include "engine/layout/styles/view_style_resolver.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/positions/run_walker.h"
#include "engine/model/runs/run.h"

namespace {

struct CloseUpScan {
  ViewItem* item;
  BlockLayoutContext* ctx;
};

CloseUpScan& CloseUpOf(void* user) { return *static_cast<CloseUpScan*>(user); }

int CloseUpOnText(RunWalker*, Run* run, int, int, void* user) {
  RunPos& end = CloseUpOf(user).item->end;
  // The item's own run passes when nothing but blanks follows the end.
  const int from = run == end.run ? end.EffectiveOffset() : 0;
  if (!TextIsBlankFrom(run, from)) return kWalkStop;
  end.Set(run, kOffsetAfter);
  return kWalkContinue;
}

int CloseUpOnDirective(RunWalker*, Run* run, int, int, void* user) {
  CloseUpScan& s = CloseUpOf(user);
  const int flags = s.ctx->resolver ? s.ctx->resolver->displayFlags : 0;
  if (!DirectiveMakesItem(run, flags)) return kWalkContinue;
  s.item->end.Set(run, 0);
  return kWalkStop;
}

int CloseUpOnElement(RunWalker*, Run* run, int, int leaving, void* user) {
  if (!leaving) return kWalkStop;
  CloseUpScan& s = CloseUpOf(user);
  s.item->end.Set(run, kOffsetAfter);
  if (!s.ctx->resolver || s.ctx->resolver->GetLayoutRole(run, 0, s.ctx->startRun, 0) != kRoleParagraphBlock)
    return kWalkContinue;
  // A quotation goes on into what follows it.
  const int tag = run->IsTagged() ? run->tag : 0;
  return tag == TAG_BLOCKQUOTE || tag == TAG_BQ ? kWalkContinue : kWalkStop;
}

int CloseUpStops(RunWalker*, Run*, int, int, void*) { return kWalkStop; }

int CloseUpPasses(RunWalker*, Run*, int, int, void*) { return kWalkContinue; }

}  // namespace

void ViewItem::CloseUp(BlockLayoutContext* ctx) {
  if (!end.run || end == ctx->endPos) return;
  RunWalker walker;
  walker.callbacks[RUN_TEXT] = &CloseUpOnText;
  walker.callbacks[RUN_DIRECTIVE] = &CloseUpOnDirective;
  walker.callbacks[RUN_EMPTY_TAG] = &CloseUpStops;
  walker.callbacks[RUN_VERBATIM] = &CloseUpStops;
  walker.callbacks[RUN_CONTAINER] = &CloseUpPasses;
  walker.callbacks[RUN_ELEMENT] = &CloseUpOnElement;
  walker.callbacks[RUN_OBJECT_ELEMENT] = &CloseUpStops;
  CloseUpScan scan{this, ctx};
  ScanRunsBetween(&walker, end, ctx->endPos, &scan);
}
