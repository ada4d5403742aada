/*
 * Recognises active content and its converted groups by looking at neighbouring runs: up from the
 * element to its NOSCRIPT, back from there to the SCRIPT, or forward from the SCRIPT. Nothing is
 * stored about a group, so each query reads the tree as it stands after the latest edit. Whether a
 * SCRIPT counts as generated is decided by the converter list's pattern, which makes the answers
 * depend on the loaded settings.
 */
#include "extensions-ui/active-content/active_content_groups.h"

#include "engine/document/core/corvel_doc.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/positions/run_walker.h"
#include "engine/model/runs/run.h"
#include "extensions-ui/active-content/active_content_converter_list.h"
#include "platform/base/strings/cstring.h"

namespace {

// Accepts null, and compares the kind as well as the tag, so a run of another kind with the same
// tag does not match.
bool IsElementOf(const Run* run, int tag) { return run && run->kind == RUN_ELEMENT && run->tag == tag; }

// Skips text of any content, so line breaks or words between SCRIPT and NOSCRIPT do not part a
// group.
Run* NextNonTextSibling(Run* run) {
  Run* next = run ? run->GetNextSibling() : nullptr;
  while (next && next->IsText()) next = next->GetNextSibling();
  return next;
}

Run* PreviousNonTextSibling(Run* run) {
  Run* previous = run ? run->GetPrevSibling() : nullptr;
  while (previous && previous->IsText()) previous = previous->GetPrevSibling();
  return previous;
}

int CollectActiveContentRun(RunWalker*, Run* run, int, int leaving, void* user) {
  if (leaving || !IsActiveContentElement(run)) return kWalkContinue;
  // An excluded element is left out, but its children are skipped as well: an EMBED inside an
  // excluded OBJECT is not collected.
  if (!IsExcludedFromConversion(run)) static_cast<std::vector<Run*>*>(user)->push_back(run);
  return kWalkSkipChildren;
}

}  // namespace

ActiveContentRunKey ActiveContentRunKey::Of(Run* run) { return {run, run ? run->generation : 0}; }

Run* ActiveContentRunKey::Find(CorvelDoc* document) const {
  if (!run || !document || run->generation != generation) return nullptr;
  Run* root = document->GetRootRun();
  // A matching generation is not enough: a run that was taken out of the tree no longer reaches
  // the root and gives null.
  for (Run* at = run; at; at = at->GetParent())
    if (at == root) return run;
  return nullptr;
}

bool IsActiveContentElement(const Run* run) {
  return run && run->IsTagged() && (run->tag == TAG_APPLET || run->tag == TAG_EMBED || run->tag == TAG_OBJECT);
}

bool IsExcludedFromConversion(Run* element) {
  // EMBED is not in this test, so the attribute has no effect on it.
  if (!element || !element->IsTagged() || (element->tag != TAG_OBJECT && element->tag != TAG_APPLET)) return false;
  const char16_t* value = element->GetAttribute(ATTR_NOEXTERNALDATA, nullptr, false);
  return value && CString(value).CompareNoCase(u"true") == 0;
}

void MoveCaretOutOfActiveContent(RunRange& caret) {
  Run* outermost = nullptr;
  // Goes on to the root instead of stopping at the first hit: for an EMBED in an OBJECT in a
  // converted NOSCRIPT, the NOSCRIPT is kept.
  for (Run* at = caret.start.GetContainer(); at; at = at->GetParent())
    if (IsActiveContentElement(at) || IsConvertedNoscript(at)) outermost = at;
  if (!outermost) return;
  ActiveContentGroup group;
  Run* last = GetActiveContentGroup(outermost, group) ? group.noscript : outermost;
  caret.start.SetAfterRun(last);
  caret.end = caret.start;
}

Run* FirstElementChild(Run* run) {
  Run* child = run && run->IsContainer() ? run->GetFirstChild() : nullptr;
  while (child && child->IsText()) child = child->GetNextSibling();
  return child;
}

Run* FindGeneratedScriptBefore(Run* run) {
  Run* previous = PreviousNonTextSibling(run);
  if (!IsElementOf(previous, TAG_SCRIPT) || !TheActiveContentConverters().IsGeneratedScript(previous)) return nullptr;
  return previous;
}

bool GetActiveContentGroup(Run* run, ActiveContentGroup& group) {
  // Cleared first, then filled as far as members are found, so a false result can still leave some
  // of them set.
  group = {};
  if (!run || !run->IsTagged()) return false;
  if (IsActiveContentElement(run)) {
    group.element = run;
    if (IsElementOf(run->GetParent(), TAG_NOSCRIPT)) group.noscript = run->GetParent();
  } else if (run->tag == TAG_NOSCRIPT) {
    Run* first = FirstElementChild(run);
    if (IsActiveContentElement(first)) group.element = first;
    group.noscript = run;
  } else if (run->tag == TAG_SCRIPT) {
    group.script = run;
    Run* next = NextNonTextSibling(run);
    if (IsElementOf(next, TAG_NOSCRIPT)) group.noscript = next;
  }
  if (group.noscript) {
    if (group.element) {
      if (group.noscript->IsTagged()) group.script = FindGeneratedScriptBefore(group.noscript);
    } else {
      // Reached from a SCRIPT, whose NOSCRIPT was found above but whose element was not yet looked
      // for.
      Run* first = FirstElementChild(group.noscript);
      if (IsActiveContentElement(first)) group.element = first;
    }
  }
  return group.IsComplete();
}

bool IsConvertedNoscript(Run* run) {
  return IsElementOf(run, TAG_NOSCRIPT) && IsActiveContentElement(FirstElementChild(run)) &&
         FindGeneratedScriptBefore(run) != nullptr;
}

std::vector<Run*> CollectActiveContent(const RunRange& range) {
  std::vector<Run*> found;
  // A range inside one element still names that element.
  if (range.start.run && range.start.run == range.end.run && IsActiveContentElement(range.start.run) &&
      range.start.offset != kOffsetAfter && range.end.offset != kOffsetBefore) {
    if (!IsExcludedFromConversion(range.start.run)) found.push_back(range.start.run);
    return found;
  }
  RunWalker walker;
  // One callback serves three run kinds, because the active-content test goes by tag and accepts
  // tagged runs of different kinds.
  walker.callbacks[RUN_EMPTY_TAG] = CollectActiveContentRun;
  walker.callbacks[RUN_ELEMENT] = CollectActiveContentRun;
  walker.callbacks[RUN_OBJECT_ELEMENT] = CollectActiveContentRun;
  walker.Walk(range, &found);
  return found;
}

bool RangeHasActiveContent(const RunRange& range) { return !CollectActiveContent(range).empty(); }
