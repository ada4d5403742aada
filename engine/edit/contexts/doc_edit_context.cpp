/*
 * Rebuilds the runs of a range at an insert position, moving leaf runs and cloning containers,
 * with WalkMachine running the walk. The Place methods report through shared fields: stepResult_
 * tells the walk whether to go on and scanState_ records a stop. walkDepth_ rises for each element
 * entered, copyDepth_ only for copied ones. placement_ mirrors the elements open at insertPos_, so
 * the two have to change together.
 */
#include "engine/edit/contexts/walk_machine.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/tag_rules/html_tag_rules.h"

DocEditContext::DocEditContext(const HTMLTagRules& rules, const EntityEncoder& encoder, ICorvelRunFactory& factory,
                               CorvelRunManager* runManager, const RunRange& range)
    : BaseEditContext(rules, encoder, factory, runManager, range),
      placement_(&rules),
      scratch_(&rules),
      htmlTag_(TAG_HTML) {
  // insertPos_ belongs to the base class, so the nesting state can be built from it only after the
  // base constructor has run.
  placement_.Reset(insertPos_, htmlTag_);
}

DocEditContext::~DocEditContext() = default;

int DocEditContext::InsertRun(Run* run) {
  const int result = BaseEditContext::InsertRun(run);
  // A merged text run is gone; only a container inserted whole is entered.
  if (result == 0 && (run->kind == RUN_CONTAINER || run->kind == RUN_ELEMENT) && !IsLibraryItemRun(run))
    placement_.PushElement(run);
  return result;
}

int DocEditContext::InitWalker(RunWalker* walker) {
  WalkMachine<DocEditContext>::Install(walker);
  return 1;
}

bool DocEditContext::CanPlace(Run* run) { return placement_.CanContain(NestingTagOf(rules_, run)); }

int DocEditContext::MoveAndStep(Run* run) {
  // The answer is 1 even when the move fails; the failure shows only in scanState_ and
  // stepResult_.
  if (MoveRunToInsertPos(run) >= 0) {
    stepResult_ = kWalkContinue;
  } else {
    scanState_ = SCAN_STOPPED;
    stepResult_ = kWalkStop;
  }
  return 1;
}

int DocEditContext::PlaceText(Run* run) { return MoveAndStep(run); }
int DocEditContext::PlaceDirective(Run* run) { return MoveAndStep(run); }
int DocEditContext::PlaceEmptyElement(Run* run) { return MoveAndStep(run); }
int DocEditContext::PlaceVerbatim(Run* run) { return MoveAndStep(run); }
int DocEditContext::PlaceObject(Run* run) { return MoveAndStep(run); }

int DocEditContext::EnterContainer(Run* run) {
  Run* clone = nullptr;
  // A failed clone returns before the depths rise, so there is no count to take back.
  if (FAILED(CloneToInsertPos(run, &clone))) return 0;
  ++copyDepth_;
  ++walkDepth_;
  return 1;
}

int DocEditContext::LeaveContainer(Run* run) {
  CloseContainer(run);
  DeleteIfEmpty(run);
  return 1;
}

void DocEditContext::SetInsertPos(const RunPos& pos) {
  insertPos_ = pos;
  // Normalized first, because placement_ is rebuilt from this position.
  insertPos_.Normalize();
  placement_.Reset(insertPos_, htmlTag_);
}

int DocEditContext::WalkRange() {
  RunWalker walker;
  const int initialized = InitWalker(&walker);
  if (!initialized) return initialized;
  return WalkMachine<DocEditContext>::WalkRange(*this, walker);
}

int DocEditContext::Dispatch(Run* run, int leaving) {
  return WalkMachine<DocEditContext>::Dispatch(*this, run, leaving);
}

void DocEditContext::CloseContainer(Run* run) { WalkMachine<DocEditContext>::CloseContainer(*this, run); }

// The element itself is not copied, so a result end on its near edge moves to the insert position;
// LeaveDissolved does this for the far edge. copyDepth_ stays unchanged.
void DocEditContext::EnterDissolved(Run* run) {
  ++walkDepth_;
  for (RunPos* end : {&resultRange_.start, &resultRange_.end})
    if (end->run == run && (end->offset == kOffsetBefore || end->offset == kOffsetInsideStart)) *end = insertPos_;
}

void DocEditContext::LeaveDissolved(Run* run) {
  --walkDepth_;
  for (RunPos* end : {&resultRange_.start, &resultRange_.end})
    if (end->run == run && (end->offset == kOffsetAfter || end->offset == kOffsetInsideEnd)) *end = insertPos_;
}

void DocEditContext::EnterCarrier(Run* run, bool copied, EnteredCarriers& entered) {
  // The flag is kept with the run so that LeaveCarrier unwinds it the same way.
  entered.emplace_back(run, copied);
  if (!copied) {
    EnterDissolved(run);
    return;
  }
  ++walkDepth_;
  ++copyDepth_;
}

bool DocEditContext::LeaveCarrier(Run* run, EnteredCarriers& entered) {
  auto slot = entered.end();
  // The loop runs to the end, so the latest entry wins if a run was recorded twice.
  for (auto it = entered.begin(); it != entered.end(); ++it)
    if (it->first == run) slot = it;
  if (slot == entered.end()) return false;
  const bool copied = slot->second;
  entered.erase(slot);
  if (copied) {
    CloseContainer(run);
    if (walkDepth_ == 0) scanState_ = SCAN_REFUSED;
  } else {
    LeaveDissolved(run);
    if (walkDepth_ <= 0) scanState_ = SCAN_REFUSED;
  }
  return true;
}
