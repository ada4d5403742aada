/*
 * Two walks over a run range, each driven by a static callback that gets its scanner back from the
 * walker pointer. The first only looks: it counts the table levels it is inside and stops at a row
 * or cell found below one. The second edits the runs while it walks, moving blank text that
 * follows a block or list end into an attribute of that element.
 */
#include "engine/model/history/edit_scope_scans.h"

#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run_factory.h"
#include "platform/base/strings/blank_chars.h"

namespace {

bool IsTableLevel(int tag) {
  switch (tag) {
    case TAG_TBODY:
    case TAG_THEAD:
    case TAG_TFOOT:
    case TAG_TR:
    case TAG_TD:
    case TAG_TH:
    case TAG_CAPTION:
    case TAG_COLGROUP: return true;
    default: return false;
  }
}

bool IsListTag(int tag) { return tag == TAG_UL || tag == TAG_OL || tag == TAG_MENU || tag == TAG_DIR || tag == TAG_DL; }

}  // namespace

ContainsNestedTableCellScan::ContainsNestedTableCellScan() {
  callbacks[RUN_ELEMENT] = OnElement;
  callbacks[RUN_OBJECT_ELEMENT] = OnElement;
}

bool ContainsNestedTableCellScan::Scan(const RunRange& range) {
  depth = 0;
  found = false;
  Walk(range, this);
  return found;
}

int ContainsNestedTableCellScan::OnElement(RunWalker* walker, Run* run, int, int leaving, void*) {
  auto* self = static_cast<ContainsNestedTableCellScan*>(walker);
  if (leaving) {
    if (IsTableLevel(run->tag) && self->depth > 0) --self->depth;
    return kWalkContinue;
  }
  if (run->tag == TAG_TABLE) return kWalkSkipChildren;
  // Tested before depth is raised, so a row or cell at the outermost level does not count itself.
  // From inside a TBODY, the TR raises depth from 0 to 1, and its TD is then found.
  if ((run->tag == TAG_TD || run->tag == TAG_TH || run->tag == TAG_TR) && self->depth > 0) {
    self->found = true;
    return kWalkStop;
  }
  if (IsTableLevel(run->tag)) ++self->depth;
  return kWalkContinue;
}

WhitespaceCollapseScanner::WhitespaceCollapseScanner(ICorvelRunFactory* runFactory) : factory(runFactory) {
  callbacks[RUN_ELEMENT] = OnElement;
}

int WhitespaceCollapseScanner::Scan(const RunRange& scanned) {
  range = &scanned;
  moved = 0;
  return Walk(scanned, this);
}

int WhitespaceCollapseScanner::OnElement(RunWalker* walker, Run* run, int, int leaving, void*) {
  auto* self = static_cast<WhitespaceCollapseScanner*>(walker);
  if (run->tag == TAG_BODY) return kWalkStop;
  if (!leaving) return run->tag == TAG_PRE ? kWalkSkipChildren : kWalkContinue;
  if (!IsListTag(run->tag) && !run->IsBlockElement(false)) return kWalkContinue;
  // Entering a PRE already skips its children; this covers a walk that starts inside one.
  if (run->FindAncestorWithTag(TAG_PRE)) return kWalkContinue;
  Run* next = run->NextRaw();
  // A run an end of the range stands on stays whole, so the range stays valid.
  if (!next || next->kind != RUN_TEXT || next == self->range->start.run || next == self->range->end.run ||
      !self->range->ContainsRun(next))
    return kWalkContinue;
  const char16_t* chars = nullptr;
  const int length = next->GetTextSpan(0, &chars, next->TextLengthFrom(0));
  int blanks = 0;
  while (blanks < length && IsAsciiSpace(chars[blanks])) ++blanks;
  if (next->tag == TEXT_BLANK || (next->tag == TEXT_NONBLANK && blanks == length)) {
    CString text(run->internalAttrs.GetValue(ATTR_WHITESPACE_AFTER_TAG, u""));
    CString blank;
    next->GetText(blank);
    text += blank;
    // Free comes only after the attribute has been stored, so a failed store leaves the text in
    // the document.
    if (!run->internalAttrs.SetString(ATTR_WHITESPACE_AFTER_TAG, text)) return kWalkContinue;
    self->factory->Free(next);
    ++self->moved;
    return kWalkRevisit;
  }
  if (blanks == 0 || next->tag != TEXT_NONBLANK) return kWalkContinue;
  Run* rest = self->factory->SplitText(next, blanks);
  if (!rest) return kWalkContinue;
  // After the split, next holds just the blanks. " \nword" becomes " \n" and "word"; the revisit
  // sees a blank run and moves it into the attribute.
  next->tag = TEXT_BLANK;
  return kWalkRevisit;
}
