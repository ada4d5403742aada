// The no-frames content shown or left as a found range of the frameset
// page asks.
#include "engine/model/names/tag_ids.h"
#include "engine/model/positions/run_pos.h"
#include "engine/model/runs/run.h"
#include "engine/view/frames/frameset_view.h"

namespace {

bool InsideNoFramesElement(const Run* run) {
  for (const Run* up = run; up; up = up->GetParent()) {
    if (up->IsTagged() && up->tag == TAG_NOFRAMES) return true;
  }
  return false;
}

}  // namespace

CWnd* CorvelFramesetView::ShowNoFramesContentFor(const RunRange& range) {
  const bool inside = InsideNoFramesElement(range.start.run) || InsideNoFramesElement(range.end.run);
  if (inside && !noFrames_ && IsShowingFrameset()) SetNoFramesMode(true, true);
  if (!inside && noFrames_) SetNoFramesMode(false, true);
  return inside && noFrames_ ? noFramesView_ : nullptr;
}
