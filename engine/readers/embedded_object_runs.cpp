/*
 * Answers small structural questions about a run tree by stepping to a parent, sibling or child
 * and returning that run only if its tag fits; a null run gives null.
 */
#include "engine/readers/embedded_object_runs.h"

#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"

namespace {

bool IsElementWithTag(const Run* run, int tag) { return run && run->IsTagged() && run->tag == tag; }

// Ends in null when only text runs remain, which the tag check then rejects.
Run* SkipText(Run* run) {
  while (run && run->IsText()) run = run->GetNextSibling();
  return run;
}

}  // namespace

Run* ParentNoscriptElement(const Run* run) {
  Run* parent = run ? run->GetParent() : nullptr;
  return IsElementWithTag(parent, TAG_NOSCRIPT) ? parent : nullptr;
}

Run* NextNoscriptSibling(const Run* run) {
  Run* next = run ? SkipText(run->GetNextSibling()) : nullptr;
  return IsElementWithTag(next, TAG_NOSCRIPT) ? next : nullptr;
}

Run* FirstEmbeddedObjectChild(const Run* run) {
  Run* child = run ? SkipText(run->GetFirstChild()) : nullptr;
  if (IsElementWithTag(child, TAG_APPLET) || IsElementWithTag(child, TAG_EMBED) ||
      IsElementWithTag(child, TAG_OBJECT)) {
    return child;
  }
  return nullptr;
}
