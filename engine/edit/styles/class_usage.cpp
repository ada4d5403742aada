/*
 * Looks up class names in a run tree through one shared walk, whose visitor splits each CLASS
 * attribute into names. ClassUsedElsewhere stops the walk at the first element that counts.
 * ForEachClassName lets it run to the end, so a repeated name is reported each time.
 */
#include "engine/edit/styles/class_usage.h"

#include "engine/model/names/attr_ids.h"
#include "engine/model/positions/run_pos.h"
#include "engine/model/runs/run.h"
#include "foundation/strings/whitespace_text.h"

namespace {

void ClassNamesOf(const Run* run, CStringArray& names) {
  if (const char16_t* cls = run->GetAttribute(ATTR_CLASS, nullptr, false)) SplitWhitespaceTokens(CString(cls), names);
}

// Visits the tagged runs below root in document order until visit answers
// true; iterative, so that deep pages cannot exhaust the stack. True when
// stopped.
template <class Visit>
bool VisitTagged(Run* root, const Visit& visit) {
  for (Run* run = root; run;) {
    // The root itself is tested too when it is tagged.
    if (run->IsTagged() && visit(run)) return true;
    if (Run* child = run->GetFirstChild()) {
      run = child;
      continue;
    }
    while (run && run != root && !run->GetNextSibling()) run = run->GetParent();
    // Back at the root the walk is over; siblings of the root are not visited.
    if (!run || run == root) return false;
    run = run->GetNextSibling();
  }
  return false;
}

}  // namespace

bool ClassUsedElsewhere(Run* root, const CString& selector, const Run* ignore, const RunRange* outside) {
  return VisitTagged(root, [&](Run* run) {
    // Only this element is skipped; its descendants are still searched.
    if (run == ignore) return false;
    CStringArray names;
    ClassNamesOf(run, names);
    for (INT_PTR i = 0; i < names.GetSize(); ++i)
      if ((CString(u".") + names[i]).CompareNoCase(selector) == 0) return !(outside && outside->ContainsRun(run));
    return false;
  });
}

void ForEachClassName(Run* root, const std::function<void(const CString&)>& visit) {
  VisitTagged(root, [&](Run* run) {
    CStringArray names;
    ClassNamesOf(run, names);
    for (INT_PTR i = 0; i < names.GetSize(); ++i) visit(names[i]);
    return false;
  });
}
