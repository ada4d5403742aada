// Positioned content follows its CSS: a DIV or SPAN positioned absolutely or
// relatively becomes the matching layer, and other elements carry the mark
// of their positioning, so that layout and the layer panel see layers.
#include <vector>

#include "engine/css/matching/style_lookup_table.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/runs/run.h"

namespace {

constexpr int kOpcodeReEvaluateLayers = 173;

}  // namespace

bool CorvelDoc::ReEvaluateLayerTags(const RunRange& range, bool asEdit) {
  std::vector<PositionedRunChange> changes;
  const bool layers = styles_->ListPositionedRuns(range, changes);
  if (changes.empty()) return layers;
  if (asEdit) BeginEdit(range, EditDescriptor(kOpcodeReEvaluateLayers));
  for (const PositionedRunChange& change : changes) {
    RunRange span;
    span.SetRunSpan(change.run, change.run);
    if (asEdit) BeginRangeEdit(span);
    if (change.newTag != change.run->tag) {
      change.run->Retag(change.newTag);
    } else {
      for (const int marker : {ATTR_ABSOLUTELY_POSITIONED, ATTR_RELATIVELY_POSITIONED}) {
        if (marker == change.marker) {
          change.run->internalAttrs.SetString(marker, u"1");
        } else {
          change.run->internalAttrs.Erase(marker);
        }
      }
      NoteRunRemarked();
    }
    if (asEdit) CommitRangeEdit(span, 1, 0);
  }
  if (asEdit) EndEdit();
  return layers;
}

bool CorvelDoc::IsKnownToHoldNoLayer() const { return layerlessEpoch_ == RunTreeMarkEpoch(); }
