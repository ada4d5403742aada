// Carrying the changes of a difference out in the document.
#include <utility>

#include "engine/model/diff/run_diff.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/runs/run_factory.h"

namespace {

constexpr int kReplaceSourceOpcode = 28;

void CommitRegion(IRunDiffDocument* document, Run* newRoot, int equal) {
  newRoot->Detach();
  document->RefreshDocumentStructure(0);
  RunRange bodyStart;
  if (Run* body = document->GetBody()) bodyStart.Set(body, kOffsetInsideStart, body, kOffsetInsideStart, 2);
  if (equal) document->SuspendSourceReformat();
  document->CommitRangeEdit(bodyStart, 0, 0);
  if (equal) document->ResumeSourceReformat();
}

void InsertRun(ICorvelRunFactory* factory, RunPos at, Run* run, int charSet) {
  run->Detach();
  const bool text = run->kind == RUN_TEXT;
  const int subtype = run->tag;
  // As an entity it is not merged into a neighbouring text run.
  if (text) run->tag = TEXT_ENTITY;
  if (FAILED(factory->InsertRunAtPos(at, run, charSet))) {
    run->tag = subtype;
    factory->Free(run);
    return;
  }
  if (text) run->tag = subtype;
}

}  // namespace

int RunDiff::Apply(const RunRange& /*changed*/, std::vector<RunDiffChange>& changes, IRunDiffDocument* document) {
  ICorvelRunFactory* factory = document->GetRunFactory();
  NestedWalkModeScope sourceOnly(0);
  document->BeginEdit(EditDescriptor(kReplaceSourceOpcode));
  bool open = false;
  int equal = 0;
  for (RunDiffChange& change : changes) {
    switch (change.type) {
      case kDiffRegion: {
        if (open) CommitRegion(document, newRoot_, equal);
        equal = change.equal;
        document->BeginRangeEdit(change.range);
        RunPos at = change.range.start;
        newRoot_->Detach();
        factory->InsertRunAtPos(at, newRoot_, -1);
        open = true;
        break;
      }
      case kDiffInsert: InsertRun(factory, change.position, change.runA, document->GetCharSet()); break;
      case kDiffDelete:
        for (Run* run = change.runA; run;) {
          Run* next = run == change.lastRun ? nullptr : run->NextRaw();
          factory->Free(run);
          run = next;
        }
        break;
      case kDiffReplaceContainer: {
        // The old run takes its new copy's place; the copy waits with the new
        // tree, which is freed at the end.
        RunPos at;
        at.Set(change.runB, kOffsetBefore);
        InsertRun(factory, at, change.runA, document->GetCharSet());
        change.runB->Detach();
        newRoot_->InsertFirstChild(change.runB);
        break;
      }
      case kDiffAttributes:
        std::swap(change.runA->attrs, change.runB->attrs);
        std::swap(change.runA->internalAttrs, change.runB->internalAttrs);
        break;
      default: break;
    }
  }
  newRoot_->Detach();
  factory->FreeChildren(newRoot_);
  factory->Free(newRoot_);
  newRoot_ = nullptr;
  return equal;
}
