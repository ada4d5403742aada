// A page just read takes its layer tags as far as the view lays it out: the
// first screen is painted before the rest of the page is looked at, which
// follows in idle time or before anything is laid out past it.
#include "engine/css/matching/style_tree_walk.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/layout/lines/view_block_list.h"
#include "engine/model/positions/run_cursor.h"
#include "engine/view/layers/layer_manager.h"
#include "engine/view/view/corvel_view.h"

namespace {

// Runs looked at past the first screen's blocks, a few screens of text: a
// window that grows after the page opened lays that much more out before
// the whole page is looked at.
constexpr int kRunsPastFirstScreen = 2048;

}  // namespace

bool CorvelView::RetagFirstScreen() {
  Run* body = document_->GetBodyRun();
  if (!body || blockList_->cursor < 0) return false;
  NestedWalkModeScope walk(1);
  // From the BODY on in document order (the elements around the laid-out
  // blocks come before them) through the whole of the last block's end run,
  // and on.
  Run* last = blockList_->Block(blockList_->cursor)->end.run;
  if (!last) last = body;
  if (Run* past = NextRunAfterSubtree(last)) {
    int count = 0;
    ForEachRunInRange(RunRange(RunPos{past, kOffsetBefore}, RunPos{}, 2), [&](Run* run) {
      last = run;
      return ++count < kRunsPastFirstScreen;
    });
  }
  retaggedTo_ = last;
  bool holdsLayer = false;
  const RunRange stretch(RunPos{body, kOffsetBefore}, RunPos{last, kOffsetAfter}, 2);
  const bool changed = document_->ReEvaluateLayerTagsAhead(stretch, &holdsLayer);
  firstScreenLayers_ = holdsLayer;
  if (!changed && holdsLayer) layers_->Rebuild();
  return changed;
}

void CorvelView::RebuildLayers() {
  // Before the page is looked at for layers the manager would look through
  // all of it itself: it has those of the first screen, when there are any.
  if (layerTags_ != LayerTags::kOwed || firstScreenLayers_) layers_->Rebuild();
}

bool CorvelView::WithinRetaggedStretch() {
  if (blockList_->cursor < 0) return true;
  if (!retaggedTo_) return false;
  NestedWalkModeScope walk(1);
  ScopedRunCursor cursor;
  int order = 1;
  return cursor->SetPos(blockList_->Block(blockList_->cursor)->end) &&
         cursor->ComparePos(RunPos{retaggedTo_, kOffsetAfter}, &order) && order <= 0;
}

void CorvelView::RetagPastStretch() {
  Run* body = document_->GetBodyRun();
  const RunRange laidOut(RunPos{body, kOffsetBefore}, blockList_->Block(blockList_->cursor)->end, 2);
  bool holdsLayer = false;
  const bool changed = document_->ReEvaluateLayerTagsAhead(laidOut, &holdsLayer);
  SettleLayerTags();
  if (changed) layerTags_ = LayerTags::kRelayoutOwed;
}

void CorvelView::SettleLayerTags() {
  layerTags_ = LayerTags::kSettled;
  retaggedTo_ = nullptr;
  // The document notes the pass, so that the first edit checks only its own
  // changes.
  document_->ReEvaluateAllLayerTags();
  // What it changed lies past the laid-out blocks, whose stretch was looked
  // at before: no block is laid out again. The layer manager learns of the
  // layers of the whole page.
  layers_->Rebuild();
}
