/*
 * Walks a range for a BaseEditContext and rebuilds the visited runs at that context's insertion
 * position. Scan stores the range and passes control to WalkMachine; the default hooks here move
 * leaves whole and clone containers. insertPos_ points at the context's own position, so a move by
 * either side is seen by both. placement_ describes the nesting at that position and has to change
 * along with it. A new scan starts in SCAN_STOPPED, so the caller sets the state before calling
 * Scan.
 */
#include "engine/edit/contexts/scan_context.h"

#include "engine/document/commands/make_element_at_pos.h"
#include "engine/edit/contexts/walk_machine.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run_factory.h"
#include "engine/model/tag_rules/html_tag_rules.h"

BaseScanContext::BaseScanContext(BaseEditContext* context)
    : context_(context),
      insertPos_(context->InsertPosition()),
      placement_(&context->TagRules()),
      scratch_(&context->TagRules()),
      htmlTag_(TAG_HTML) {
  // Built from the context's current insertion position. If that is changed later from outside,
  // ResetInsertPos is needed to bring the nesting state back in line.
  placement_.Reset(*insertPos_, htmlTag_);
}

BaseScanContext::~BaseScanContext() = default;

int BaseScanContext::InsertRun(Run* run) {
  const int result = context_->InsertRun(run);
  // A merged text run is gone; only a container inserted whole is entered.
  if (result == 0 && (run->kind == RUN_CONTAINER || run->kind == RUN_ELEMENT) && !IsLibraryItemRun(run))
    placement_.PushElement(run);
  return result;
}

int BaseScanContext::InitWalker(RunWalker* walker) {
  WalkMachine<BaseScanContext>::Install(walker);
  return 1;
}

bool BaseScanContext::CanPlace(Run* run) { return placement_.CanContainRun(run); }

// Returns 1 in both cases; a failed move is reported through scanState_ and stepResult_.
int BaseScanContext::MoveAndStep(Run* run) {
  if (context_->MoveRunToInsertPos(run) >= 0) {
    stepResult_ = kWalkContinue;
  } else {
    scanState_ = SCAN_STOPPED;
    stepResult_ = kWalkStop;
  }
  return 1;
}

int BaseScanContext::PlaceText(Run* run) { return MoveAndStep(run); }
int BaseScanContext::PlaceDirective(Run* run) { return MoveAndStep(run); }
int BaseScanContext::PlaceEmptyElement(Run* run) { return MoveAndStep(run); }
int BaseScanContext::PlaceVerbatim(Run* run) { return MoveAndStep(run); }
int BaseScanContext::PlaceObject(Run* run) { return MoveAndStep(run); }

int BaseScanContext::EnterContainer(Run* run) {
  Run* clone = nullptr;
  if (FAILED(context_->CloneToInsertPos(run, &clone))) return 0;
  // The clone is pushed, not the source run, since the clone is what now surrounds the insertion
  // position. A failed clone returns earlier with both depths unchanged.
  placement_.PushElement(clone);
  ++copyDepth_;
  ++walkDepth_;
  return 1;
}

int BaseScanContext::LeaveContainer(Run* run) {
  // Closed first, then the source is deleted if its children have all moved into the clone. A
  // source that kept some content stays.
  CloseContainer(run);
  context_->DeleteIfEmpty(run);
  return 1;
}

int BaseScanContext::Scan(const RunRange& range) {
  // Held as a member because SplitCovered adjusts it while the walk is under way.
  walkRange_ = range;
  RunWalker walker;
  const int initialized = InitWalker(&walker);
  if (!initialized) return initialized;
  return WalkMachine<BaseScanContext>::WalkRange(*this, walker);
}

int BaseScanContext::PlaceAtEmptyRange(Run* element) {
  MakeElementAtPos maker;
  maker.Prepare(&context_->Factory(), &placement_, RunRange(walkRange_.start, walkRange_.start, 2), element, FALSE,
                false, 0);
  if (!maker.Perform()) {
    context_->Factory().Free(element);
    return 0;
  }
  context_->SetResultRange(maker.ResultRange());
  return 1;
}

int BaseScanContext::Dispatch(Run* run, int leaving) {
  return WalkMachine<BaseScanContext>::Dispatch(*this, run, leaving);
}

void BaseScanContext::CloseContainer(Run* run) { WalkMachine<BaseScanContext>::CloseContainer(*this, run); }

void BaseScanContext::StepOutOfContainer() {
  Run* container = insertPos_->run ? insertPos_->GetContainer() : nullptr;
  // Without a container neither the position nor the nesting state is touched, so the two stay in
  // step.
  if (!container) return;
  insertPos_->Set(container, kOffsetAfter);
  placement_.LeaveElement();
}

void BaseScanContext::ResetInsertPos(const RunPos& pos) {
  *insertPos_ = pos;
  // Normalized before the reset, so that the nesting state is built for the position that will be
  // used.
  insertPos_->Normalize();
  placement_.Reset(*insertPos_, htmlTag_);
}

Run* BaseScanContext::SplitCovered(Run* run, int offset) {
  Run* tail = context_->SplitTextRun(run, offset);
  // Without a split the walk range keeps its ends.
  if (!tail) return nullptr;
  // The walk range follows as the edit context's ranges do: a start at the
  // split point goes with the tail, an end there stays with the head.
  walkRange_.start.AdjustForSplit(run, tail, offset, true);
  walkRange_.end.AdjustForSplit(run, tail, offset, false);
  return tail;
}
