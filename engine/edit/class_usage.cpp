/*
 * Searches a tree in document order for an element whose CLASS names the selector's class, passing
 * over one given element and those inside an optional range. A null root gives false.
 */
#include "engine/edit/class_usage.h"

#include "engine/model/names/attr_ids.h"
#include "engine/model/positions/run_pos.h"
#include "engine/model/runs/run.h"
#include "foundation/strings/whitespace_text.h"

namespace {

// Whole names are compared with the dot put in front, so ".in" does not match "Intro".
bool NamesClass(const Run* run, const CString& selector) {
  const char16_t* cls = run->GetAttribute(ATTR_CLASS, nullptr, false);
  if (!cls) return false;
  CStringArray names;
  SplitWhitespaceTokens(CString(cls), names);
  for (INT_PTR i = 0; i < names.GetSize(); ++i)
    if ((CString(u".") + names[i]).CompareNoCase(selector) == 0) return true;
  return false;
}

}  // namespace

bool ClassUsedElsewhere(Run* root, const CString& selector, const Run* ignore, const RunRange* outside) {
  if (!root) return false;
  // Iterative, so that deep pages cannot exhaust the stack.
  Run* run = root;
  while (run) {
    // Passing over a run does not pass over its children; they are still searched.
    if (run != ignore && run->IsTagged() && NamesClass(run, selector) && !(outside && outside->ContainsRun(run)))
      return true;
    if (Run* child = run->GetFirstChild()) {
      run = child;
      continue;
    }
    while (run && run != root && !run->GetNextSibling()) run = run->GetParent();
    // Climbing back to the root ends the search, so the root's own siblings are not visited.
    if (!run || run == root) return false;
    run = run->GetNextSibling();
  }
  return false;
}
