/*
 * Moves white space that follows a list, paragraph-breaking or block element out of the text runs
 * and into an attribute of that element. Edits report ranges through AddRange, which merges them
 * into one saved span; at the commit Collect resolves the span and picks the target elements, and
 * Apply then changes the tree. RunWhitespaceFixup keeps the needed order: collect, save for undo,
 * notify, apply, select, clear. Apply relies on the targets and ranges that the latest Collect
 * left.
 */
#include "engine/model/history/whitespace_fixup.h"

#include <algorithm>

#include "engine/model/documents/model_services.h"
#include "engine/model/history/edit_history.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/positions/run_walker.h"
#include "engine/model/runs/run_factory.h"
#include "engine/model/selection/saved_selection.h"
#include "engine/model/tag_rules/html_tag_rules.h"
#include "engine/model/tag_rules/tag_format.h"

namespace {

constexpr int kListTags[] = {TAG_UL, TAG_OL, TAG_MENU, TAG_DIR, TAG_DL};
// Tag format bits of elements whose content keeps its white space.
constexpr DWORD kKeepsWhitespaceFormat = 0x3800;

// Just these six characters count; a no-break space is content and stays in the text.
bool IsWhite(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r'; }

// Appends the leading white space to taken, if given, and returns its length: "  word" gives 2. A
// run of white space alone gives -1, and so does an empty run.
int LeadingWhite(const Run* text, CString* taken) {
  CString chars;
  text->AsText()->GetText(chars);
  int n = 0;
  while (n < chars.GetLength() && IsWhite(chars[n])) ++n;
  if (taken) taken->Append(chars.Left(n));
  return n == chars.GetLength() ? -1 : n;  // -1: the whole run is white
}

// Whether white space follows the element as text siblings.
bool WhitespaceFollows(const Run* element) {
  const Run* next = element->NextRaw();
  // The length test rules out an empty text, for which LeadingWhite also gives a nonzero result.
  return next && next->IsText() && LeadingWhite(next, nullptr) != 0 && next->AsText()->TextLengthFrom(0) > 0;
}

// A place in a text that loses its first characters keeps its character.
void FollowLeadingDeletion(RunPos& pos, const Run* text, int count) {
  // With two characters deleted, offset 4 becomes 2 and offset 1 becomes 0. Offsets of zero or
  // below, kOffsetAfter among them, are left alone.
  if (pos.run == text && pos.offset > 0) pos.offset = std::max(0, pos.offset - count);
}

// A caret in a text that goes stays one place, before it.
void MoveOffFreedText(RunRange& range, Run* text) {
  // Whether it is a caret must be known before MoveOffRun changes the ends; afterwards the end is
  // put back on the start.
  const bool caret = range.start == range.end;
  range.MoveOffRun(text);
  if (caret) range.end = range.start;
}

}  // namespace

void WhitespaceFixup::AddRange(const RunRange& range) {
  if (!range.start.run || !range.end.run) return;
  RunPos start = range.start;
  RunPos end = range.end;
  start.Normalize();
  end.NormalizeForward();
  RunRange widened(start, end, 2);
  if (hasRange_) {
    // The earlier span is resolved against the top run it was saved under, so this has to come
    // before top_ is replaced. If it no longer resolves, the new range stands alone.
    const RunRange kept = saved_.Resolve(top_);
    if (kept.type) {
      if (Before(kept.start, widened.start)) widened.start = kept.start;
      if (Before(widened.end, kept.end)) widened.end = kept.end;
    }
  }
  top_ = TopRunOf(start.run);
  saved_.Save(top_, widened);
  hasRange_ = saved_.IsSet();
}

bool WhitespaceFixup::Before(const RunPos& a, const RunPos& b) {
  int order = 0;
  // A cursor step that fails counts as not before, so AddRange then keeps the new range's own end.
  return cursor_->SetPos(a) && cursor_->ComparePos(b, &order) && order < 0;
}

bool WhitespaceFixup::IsCandidateTag(int tagId) const {
  for (int tag : kListTags) {
    if (tag == tagId) return true;
  }
  return rules_ && (rules_->IsParagraphBreaker(tagId) || rules_->IsBlockTag(tagId));
}

bool WhitespaceFixup::KeepsWhitespace(const Run* element) const {
  // The search starts at the parent because the white space lies beside the element, not in it. A
  // PRE therefore does not protect the space after itself, but does protect that after a P inside
  // it.
  for (const Run* r = element->parent; r; r = r->parent) {
    if (r->tag == TAG_PRE && r->IsContainer() && r->kind != RUN_CONTAINER) return true;
    if (r->kind != RUN_CONTAINER && rules_ && (rules_->GetTagFormat(r->tag).flags & kKeepsWhitespaceFormat)) {
      return true;
    }
  }
  return false;
}

int WhitespaceFixup::OnElement(RunWalker* walker, Run* run, int, int leaving, void*) {
  auto* self = static_cast<WhitespaceFixup*>(walker->user);
  // The element is taken on leaving, since the white space in question comes after its end.
  if (leaving && self->IsCandidateTag(run->tag)) self->candidates_.push_back(run);
  return kWalkContinue;
}

bool WhitespaceFixup::Collect(const RunRange& selection) {
  candidates_.clear();
  targets_.clear();
  rangeToSave_ = RunRange();
  resultingRange_ = selection;
  if (!hasRange_) return false;
  accumulated_ = saved_.Resolve(top_);
  if (!accumulated_.type) return false;
  // An element that ends just where the range starts is not left by the walk.
  const RunPos& start = accumulated_.start;
  Run* before = nullptr;
  // Such a start has two forms: right after a tagged run, or at offset 0 of a text whose previous
  // sibling is the element.
  if (start.run && start.run->IsTagged() && start.offset == kOffsetAfter)
    before = start.run;
  else if (start.run && start.run->IsText() && start.offset == 0)
    before = start.run->PrevRaw();
  // It goes in ahead of the walk's finds because it ends before them.
  if (before && before->kind >= RUN_ELEMENT && IsCandidateTag(before->tag)) candidates_.push_back(before);
  RunWalker walker;
  walker.callbacks[RUN_ELEMENT] = &OnElement;
  walker.Walk(accumulated_, this);
  for (Run* element : candidates_) {
    // Both tests need the tree as it is now, so they run here, before Apply changes any text.
    if (KeepsWhitespace(element) || !WhitespaceFollows(element)) continue;
    targets_.push_back(element);
  }
  if (targets_.empty()) return false;
  rangeToSave_.start.Set(targets_.front(), kOffsetBefore);
  rangeToSave_.end.Set(targets_.back()->NextRaw() ? targets_.back()->NextRaw() : targets_.back(), kOffsetAfter);
  rangeToSave_.type = 2;
  return true;
}

int WhitespaceFixup::Apply() {
  int result = 0;
  for (auto it = targets_.rbegin(); it != targets_.rend(); ++it) {
    Run* element = *it;
    // White space moved by an earlier fix-up is kept and the new is appended: " " followed by a
    // moved tab gives " \t".
    CString white(element->internalAttrs.GetValue(ATTR_WHITESPACE_AFTER_TAG, u""));
    std::vector<std::pair<Run*, int>> taken;
    // Gathers text siblings up to the first that holds something else. For " " followed by "\tx"
    // the counts are -1 and 1, and white gains " \t". Nothing is changed yet.
    for (Run* next = element->NextRaw(); next && next->IsText(); next = next->NextRaw()) {
      int n = LeadingWhite(next, &white);
      taken.emplace_back(next, n);
      if (n >= 0) break;
    }
    // The attribute is set before the texts are touched, so a failure leaves the white space where
    // it was and the other elements are still handled.
    if (!element->internalAttrs.SetString(ATTR_WHITESPACE_AFTER_TAG, white)) {
      result = 1;
      continue;
    }
    for (auto& [text, n] : taken) {
      if (n > 0) {
        text->DeleteText(0, n);
        FollowLeadingDeletion(resultingRange_.start, text, n);
        FollowLeadingDeletion(resultingRange_.end, text, n);
        continue;
      }
      if (n < 0) {
        // Both ranges must leave the run before it is freed, or they would go on pointing at it.
        accumulated_.MoveOffRun(text);
        MoveOffFreedText(resultingRange_, text);
        text->Unlink();
        factory_->Free(text);
      }
    }
  }
  return result;
}

// The two opcodes are tested for different flags: one lets an edit exclude itself, the other lets
// an outermost edit exclude what runs inside it.
bool ShouldNoteEditedRange(int opcode, int outermostOpcode) {
  return !(GetEditOpcodeFlags(opcode) & kEditFlagNoFixup) &&
         !(GetEditOpcodeFlags(outermostOpcode) & kEditFlagNoEnclosingFixup);
}

namespace {

constexpr int kWhitespaceFixupOpcode = 45;

}  // namespace

int RunWhitespaceFixup(WhitespaceFixup& fixup, EditHistory& history, IWhitespaceFixupDocument* document) {
  int result = -1;
  if (fixup.Collect(document ? document->CommittedSelection() : RunRange())) {
    // The range is saved while the text still holds its white space, so that undo can bring it
    // back; Apply must not come first.
    history.SaveRange(fixup.RangeToSave());
    if (document) document->NotifyRangeChanged(fixup.RangeToSave(), kWhitespaceFixupOpcode);
    result = fixup.Apply();
    if (document) {
      document->SetModified();
      RunRange after = fixup.ResultingRange();
      Run* body = document->GetBody();
      // A selection of type 0 holds no place to return to, so the caret goes to the start of the
      // body, if there is one.
      if (after.type == 0 && body) after.Set(body, kOffsetInsideStart, body, kOffsetInsideStart, 2);
      if (after.type) document->SelectAfterFixup(after);
    }
  }
  // The range is dropped even when nothing moved, so the next AddRange starts afresh and does not
  // widen a range already dealt with.
  fixup.ClearRange();
  return result;
}

std::pair<int, int> GetPreferredEmphasisTags(int tagId) {
  return GetPreferredEmphasisTags(tagId, ServiceUsesLogicalEmphasis());
}

std::pair<int, int> GetPreferredEmphasisTags(int tagId, bool logicalEmphasis) {
  // With logical emphasis B gives (STRONG, B), without it (B, STRONG), so the two forms do not end
  // up nested in each other.
  if (tagId == TAG_B) return logicalEmphasis ? std::pair{TAG_STRONG, TAG_B} : std::pair{TAG_B, TAG_STRONG};
  if (tagId == TAG_I) return logicalEmphasis ? std::pair{TAG_EM, TAG_I} : std::pair{TAG_I, TAG_EM};
  return {tagId, 0};
}
