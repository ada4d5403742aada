/*
 * Finds how far one backspace or delete reaches by walking the run tree from the caret and moving
 * extent_ along. ExtendBackward and ExtendForward call SetUp, which resets all state, then Walk,
 * whose static callbacks pass runs back to the object. The handlers share flags: taken_ says the
 * step has its content, edgePassed_ that a block or list was left, blockCrossed_ that one, or an
 * opaque element, was entered. A handler stops the walk once the step is decided. Afterwards the
 * range may be widened around empty elements before it is handed out.
 */
#include "engine/edit/contexts/delete_step_extent.h"

#include <algorithm>

#include "engine/markup/tags/tag_nesting_state.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/positions/run_walker.h"
#include "engine/model/runs/text_run_queries.h"
#include "engine/model/tag_rules/html_tag_rules.h"
#include "engine/model/tag_rules/tag_id_lists.h"
#include "platform/base/strings/chartype.h"

namespace {

// The entity nbsp is shown as a blank but is a character of its own.
bool IsWhiteSpace(const Run* run, char16_t c) {
  if (run->IsEntity(u"&nbsp;") || run->IsEntity(u"nbsp")) return false;
  return c <= 255 && (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f' || c == u'\v');
}

bool IsCollapsibleTag(int tag) { return tag == TAG_P || tag == TAG_PRE || (tag >= TAG_H1 && tag <= TAG_H6); }

// Without anyOfTheTags the element must also carry ATTR_PARA_COLLAPSIBLE; with it, being an empty
// P, PRE or heading is enough.
bool IsEmptyCollapsible(const Run* run, bool anyOfTheTags) {
  if (!run || run->kind != RUN_ELEMENT || !IsCollapsibleTag(run->tag) || !run->IsEmptyContainer()) return false;
  return anyOfTheTags || run->internalAttrs.GetValue(ATTR_PARA_COLLAPSIBLE, nullptr) != nullptr;
}

// Text of length zero counts as white space, since the loop finds nothing against it; null and
// non-text runs do not.
bool IsWhiteSpaceRun(const Run* run) {
  if (!run || !run->IsText()) return false;
  const char16_t* chars = nullptr;
  const int length = run->GetTextSpan(0, &chars, run->TextLengthFrom(0));
  for (int i = 0; i < length; ++i)
    if (!IsWhiteSpace(run, chars[i])) return false;
  return true;
}

bool IsBlockElement(const HTMLTagRules& rules, const Run* run) {
  return run && run->kind == RUN_ELEMENT &&
         (run->tag == TAG_BODY || rules.IsParagraphBreaker(run->tag) || rules.IsBlockTag(run->tag));
}

// White space beside a block (between two blocks, or between a block and
// its container's edge) is not shown: passing it is no step of its own, so
// one key joins two blocks.
bool IsUnseenWhiteSpace(const HTMLTagRules& rules, const Run* run) {
  if (!IsWhiteSpaceRun(run)) return false;
  const Run* prev = run->GetPrevSibling();
  const Run* next = run->GetNextSibling();
  const Run* parent = run->GetParent();
  // A missing sibling is replaced by the parent, so blank text at a container's edge is judged by
  // the container. One block side is enough: a newline between a P and a B is unseen, one between
  // two B elements is not.
  return IsBlockElement(rules, prev ? prev : parent) || IsBlockElement(rules, next ? next : parent);
}

// Valid because Walk passes this as the user pointer; the static callbacks have no other way to
// the object.
DeleteStepExtent& Self(void* user) { return *static_cast<DeleteStepExtent*>(user); }

}  // namespace

// With inline content on the caret's other side, one block edge passed or crossed uses up the
// step: a backspace before cd in a second P stops after the ab of the first, and the two join.
// Without such content a character may still go after one of the two, but not after both.
bool DeleteStepExtent::MayTakeCharacter() const {
  if (taken_) return false;
  return inlineNext_ ? !edgePassed_ && !blockCrossed_ : !(edgePassed_ && blockCrossed_);
}

bool DeleteStepExtent::IsOwnRun(const Run* run) const { return origin_.run == run; }

// EnterElement relies on this once a block edge has been passed. An A with a name is not inline in
// either direction, so the walk then stops short of it and the anchor stays.
bool DeleteStepExtent::IsInlineForWalk(const Run* run) const {
  const bool namedAnchor = run->tag == TAG_A && run->GetAttribute(ATTR_NAME, nullptr, false);
  if (forward_) return (IsCharacterTag(run->tag) && run->tag != TAG_A) || (run->tag == TAG_A && !namedAnchor);
  return rules_.IsInlineTag(run->tag) && !namedAnchor;
}

// Clears every flag, so it must run first; ExtendBackward sets begun_ and ExtendForward may set
// taken_ only after it.
void DeleteStepExtent::SetUp(const RunPos& caret, bool forward) {
  forward_ = forward;
  origin_ = extent_ = caret;
  begun_ = edgePassed_ = blockCrossed_ = taken_ = inlineNext_ = false;
  insidePre_ = caret.FindEnclosingTag(TAG_PRE, false) != nullptr;
  entered_.clear();
  // The content on the caret's other side.
  RunPos other = caret;
  // This looks away from the walk: before the caret for a delete, after it for a backspace. A
  // container counts only when the caret stands outside it.
  if (forward) {
    other.Normalize();
    Run* run = other.run;
    if (run && (!run->IsContainer() || other.offset == kOffsetAfter) && rules_.IsInlineTag(NestingTagOf(rules_, run)))
      inlineNext_ = true;
  } else {
    other.NormalizeForward();
    Run* run = other.run;
    if (run && (!run->IsContainer() || other.offset == kOffsetBefore) && rules_.IsInlineTag(NestingTagOf(rules_, run)))
      inlineNext_ = true;
  }
}

// Only the limit's end in the walk's direction is used; the caret is the other end. Verbatim and
// container runs leave extent_ unchanged, so they fall in the step only if a later run moves the
// extent beyond them.
void DeleteStepExtent::Walk(const RunRange& limit) {
  RunWalker walker;
  walker.callbacks[RUN_TEXT] = &OnText;
  walker.callbacks[RUN_DIRECTIVE] = &OnDirective;
  walker.callbacks[RUN_EMPTY_TAG] = &OnEmptyElement;
  walker.callbacks[RUN_VERBATIM] = &OnPassed;
  walker.callbacks[RUN_CONTAINER] = &OnPassed;
  walker.callbacks[RUN_ELEMENT] = &OnElement;
  walker.callbacks[RUN_OBJECT_ELEMENT] = &OnObject;
  if (forward_)
    walker.Walk(RunRange(origin_, limit.end, 2), this);
  else
    walker.WalkBackward(RunRange(limit.start, origin_, 2), this);
}

int DeleteStepExtent::ExtendBackward(const RunPos& caret, const RunRange& limit, RunRange* out) {
  SetUp(caret, false);
  // EnterElement copies begun_ into blockCrossed_ on a backward walk. With the caret at the
  // limit's end, the first block entered therefore does not count as crossed.
  begun_ = !(caret == limit.end);
  Walk(limit);
  if (blockCrossed_) {
    // Into the end of the inline elements the extent stands after.
    extent_.Normalize();
    // Each pass moves from after an element to inside its end, where Normalize may land after a
    // nested one, so the start can sink through several levels of inline elements.
    while (extent_.run && extent_.offset == kOffsetAfter && extent_.run->kind == RUN_ELEMENT &&
           rules_.IsInlineTag(extent_.run->tag)) {
      extent_.Set(extent_.run, kOffsetInsideEnd);
      extent_.Normalize();
    }
  }
  RunRange step(extent_, origin_, 1);
  step.start.Normalize();
  bool collapsedStart = false;
  // A range starting inside an empty marked paragraph would leave the paragraph itself behind, so
  // the start moves out before it.
  if (step.start.run && step.start.offset == kOffsetInsideStart && IsEmptyCollapsible(step.start.run, false)) {
    step.start.Set(step.start.run, kOffsetBefore);
    step.type = 2;
    collapsedStart = true;
  }
  RunPos end = step.end;
  end.NormalizeForward();
  // The empty paragraph the caret stands in goes too. If the start was already widened, this one
  // must carry the mark as well; otherwise its tag is enough.
  if (end.run && end.offset == kOffsetInsideEnd && IsEmptyCollapsible(end.run, !collapsedStart)) {
    step.end.Set(end.run, kOffsetAfter);
    step.type = 1;
  }
  if (out) *out = step;
  return 1;
}

int DeleteStepExtent::ExtendForward(const RunPos& caret, const RunRange& limit, RunRange* out) {
  SetUp(caret, true);
  RunRange step(caret, caret, 1);
  RunPos at = caret;
  at.Normalize();
  if (at.run && at.offset == kOffsetInsideStart && IsEmptyCollapsible(at.run, false)) {
    step.start.Set(at.run, kOffsetBefore);
    step.type = 2;
    // Set before the walk, so the empty paragraph is the content of this step and MayTakeCharacter
    // refuses any character after it.
    taken_ = true;
  }
  Walk(limit);
  step.end = extent_;
  RunPos start = step.start;
  start.Normalize();
  RunPos far = extent_;
  far.Normalize();
  // The walk can end in the same empty FORM it began in, with nothing between the two ends. Moving
  // both ends outside takes the form itself.
  if (far.run && far.run->kind == RUN_ELEMENT && far.run->tag == TAG_FORM && far.run->IsEmptyContainer() &&
      (far.offset == kOffsetInsideStart || far.offset == kOffsetInsideEnd) && start == far) {
    step.start.Set(far.run, kOffsetBefore);
    step.end.Set(far.run, kOffsetAfter);
    step.type = 1;
  }
  if (out) *out = step;
  return 1;
}

int DeleteStepExtent::OnText(RunWalker*, Run* run, int, int, void* user) { return Self(user).Text(run); }
int DeleteStepExtent::OnDirective(RunWalker*, Run* run, int, int, void* user) { return Self(user).Directive(run); }
int DeleteStepExtent::OnEmptyElement(RunWalker*, Run* run, int, int, void* user) {
  return Self(user).EmptyElement(run);
}
int DeleteStepExtent::OnObject(RunWalker*, Run* run, int, int leaving, void* user) {
  return Self(user).Object(run, leaving);
}
int DeleteStepExtent::OnPassed(RunWalker*, Run*, int, int, void*) { return kWalkContinue; }
int DeleteStepExtent::OnElement(RunWalker*, Run* run, int, int leaving, void* user) {
  return leaving ? Self(user).LeaveElement(run) : Self(user).EnterElement(run);
}

int DeleteStepExtent::Text(Run* run) { return forward_ ? TextForward(run) : TextBackward(run); }

int DeleteStepExtent::TextBackward(Run* run) {
  // The extent moves over this blank text but taken_ stays as it was, so the newline between two
  // paragraphs does not use up the step.
  if (!IsOwnRun(run) && !insidePre_ && IsUnseenWhiteSpace(rules_, run)) {
    extent_.Set(run, 0);
    return kWalkContinue;
  }
  const char16_t* chars = nullptr;
  const int length = run->GetTextSpan(0, &chars, TextLength(run));
  int end = length;
  if (IsOwnRun(run)) {
    const int offset = origin_.EffectiveOffset();
    if (offset >= 0) end = std::min(offset, length);
  }
  // Each blank is a step of its own in PRE: for ab and three blanks with the caret at 5, the
  // extent becomes 4. A blank goes even where MayTakeCharacter would refuse a letter.
  if (insidePre_) {
    if (end == 0) return kWalkContinue;
    if (IsWhiteSpace(run, chars[end - 1]) || MayTakeCharacter()) {
      extent_.Set(run, end - 1);
      taken_ = true;
    } else {
      extent_.Set(run, end);
    }
    return kWalkStop;
  }
  int i = end;
  while (i > 0 && IsWhiteSpace(run, chars[i - 1])) --i;
  if (i < end) {
    // White space before a field stays beside it when no blank follows it.
    bool beforeInput = false;
    Run* prev = run->GetPrevSibling();
    while (prev && IsWhiteSpaceRun(prev)) prev = prev->GetPrevSibling();
    // When only line breaks and the like lie between the field and the caret, taken_ is left
    // unset, so the same step can go on to the field. One space or tab makes the white space the
    // step's content.
    if (i == 0 && prev && prev->IsTagged() && prev->tag == TAG_INPUT) {
      beforeInput = true;
      for (int k = i; k < end; ++k)
        if (chars[k] == u' ' || chars[k] == u'\t') beforeInput = false;
    }
    if (!beforeInput) taken_ = true;
  }
  // Nothing but white space, or nothing at all, lies before the caret in this run, so the search
  // goes on beyond it.
  if (i == 0) {
    extent_.Set(run, 0);
    return kWalkContinue;
  }
  // For ab with the caret at 2, i is 2 and the extent 1, so b goes. After skipped blanks or a
  // block join the extent stays at i, just behind the character that is kept.
  if (MayTakeCharacter()) {
    extent_.Set(run, i - 1);
    taken_ = true;
  } else {
    extent_.Set(run, i);
  }
  return kWalkStop;
}

int DeleteStepExtent::TextForward(Run* run) {
  const char16_t* chars = nullptr;
  const int length = run->GetTextSpan(0, &chars, TextLength(run));
  if (!IsOwnRun(run) && !insidePre_ && IsUnseenWhiteSpace(rules_, run)) {
    extent_.Set(run, length);
    return kWalkContinue;
  }
  int start = 0;
  if (IsOwnRun(run)) {
    const int offset = origin_.EffectiveOffset();
    // A negative offset makes the caret's own text give nothing ahead, while TextBackward then
    // looks at the whole text. The minimum keeps start within the text.
    start = offset < 0 ? length : std::min(offset, length);
  }
  if (insidePre_) {
    if (start == length) return kWalkContinue;
    if (IsWhiteSpace(run, chars[start]) || MayTakeCharacter()) {
      extent_.Set(run, start + 1);
      taken_ = true;
    } else {
      extent_.Set(run, start);
    }
    return kWalkStop;
  }
  // Leading white space of a block's first text is not shown: it goes
  // without ending the step.
  const Run* parent = run->GetParent();
  const bool leadsBlock = !IsOwnRun(run) && !run->GetPrevSibling() && parent && parent->kind == RUN_ELEMENT &&
                          (rules_.IsParagraphBreaker(parent->tag) || rules_.IsBlockTag(parent->tag));
  int i = start;
  while (i < length && IsWhiteSpace(run, chars[i])) ++i;
  if (i > start && !leadsBlock) taken_ = true;
  if (i == length) {
    extent_.Set(run, length);
    return kWalkContinue;
  }
  if (MayTakeCharacter()) {
    extent_.Set(run, i + 1);
    taken_ = true;
  } else {
    extent_.Set(run, i);
  }
  return kWalkStop;
}

int DeleteStepExtent::Directive(Run* run) {
  // blockCrossed_ is not asked here, so a directive can still go after a block was entered, as
  // long as none was left.
  if (!taken_ && !edgePassed_) {
    extent_ = Past(run);
    taken_ = true;
  } else {
    extent_ = Short(run);
  }
  return kWalkStop;
}

int DeleteStepExtent::EmptyElement(Run* run) {
  // The caret is not on the near side of this run, so the run is not content ahead of it: the
  // extent passes it without setting taken_.
  if (IsOwnRun(run) && origin_.offset != (forward_ ? kOffsetBefore : kOffsetAfter)) {
    extent_ = Past(run);
    begun_ = true;
    return kWalkContinue;
  }
  bool take = false;
  const bool lineBreak = run->tag == TAG_BR || run->tag == TAG_HR;
  // Going forward, a BR or HR goes even after other content: a delete after ab, with two blanks
  // and a BR following, takes the blanks and the BR. Going backward, it goes only while no block
  // edge has been passed.
  if (forward_)
    take = lineBreak || (!edgePassed_ && !blockCrossed_ && !taken_);
  else if (!edgePassed_)
    take = lineBreak || (!blockCrossed_ && !taken_);
  extent_ = take ? Past(run) : Short(run);
  if (take) taken_ = true;
  return kWalkStop;
}

int DeleteStepExtent::Object(Run* run, int leaving) {
  // Objects are never walked into; their far edge brings nothing more.
  if (leaving) return kWalkContinue;
  if (IsOwnRun(run) && origin_.offset != (forward_ ? kOffsetBefore : kOffsetAfter)) {
    extent_ = Past(run);
    begun_ = true;
    return kWalkSkipChildren;
  }
  // An object goes only as the first content of the step; blanks already taken or a block edge
  // leave it standing.
  if (NothingSet()) {
    extent_ = Past(run);
    taken_ = true;
  } else {
    extent_ = Short(run);
  }
  return kWalkStop;
}

// Only direct children are looked at, so an OBJECT nested deeper in the NOSCRIPT does not make a
// group.
Run* DeleteStepExtent::ActiveContentScript(Run* noscript) const {
  if (noscript->tag != TAG_NOSCRIPT) return nullptr;
  Run* prev = noscript->GetPrevSibling();
  while (prev && IsWhiteSpaceRun(prev)) prev = prev->GetPrevSibling();
  if (!prev || !prev->IsTagged() || prev->tag != TAG_SCRIPT) return nullptr;
  for (Run* child = noscript->GetFirstChild(); child; child = child->GetNextSibling())
    if (child->IsTagged() && (child->tag == TAG_OBJECT || child->tag == TAG_EMBED || child->tag == TAG_APPLET))
      return prev;
  return nullptr;
}

// The SCRIPT and NOSCRIPT of an active-content object go together: true
// when the run is one of them, with the walk's answer in result.
bool DeleteStepExtent::EnterActiveContent(Run* run, int* result) {
  if (!forward_) {
    if (Run* script = ActiveContentScript(run)) {
      if (NothingSet()) {
        extent_.Set(script, kOffsetBefore);
        taken_ = true;
      } else {
        extent_ = Short(run);
      }
      *result = kWalkStop;
      return true;
    }
  } else if (run->tag == TAG_SCRIPT || run->tag == TAG_NOSCRIPT) {
    Run* noscript = run;
    // A forward walk may meet either half first, so a SCRIPT is followed to its NOSCRIPT and the
    // pair is then checked from that side. Jumping to the group's far end keeps one half from
    // staying without the other.
    if (run->tag == TAG_SCRIPT) {
      noscript = run->GetNextSibling();
      while (noscript && IsWhiteSpaceRun(noscript)) noscript = noscript->GetNextSibling();
    }
    if (noscript && noscript->kind == RUN_ELEMENT && ActiveContentScript(noscript)) {
      if (NothingSet()) {
        extent_.Set(noscript, kOffsetAfter);
        taken_ = true;
      } else {
        extent_ = Short(run);
      }
      *result = kWalkStop;
      return true;
    }
  }
  return false;
}

int DeleteStepExtent::EnterElement(Run* run) {
  if (run->tag == TAG_PRE) insidePre_ = true;
  // Assumes the run will be entered; the branches below that refuse it put the extent back short
  // of it.
  extent_ = InsideNear(run);
  // Lets LeaveElement tell elements the walk went right through from those the caret already stood
  // in.
  entered_.push_back(run);
  if (int result = 0; EnterActiveContent(run, &result)) return result;
  // DIV and FORM may be entered even if they are boundary tags; LeaveElement makes no such
  // exception on the way out.
  if (rules_.IsBoundaryTag(run->tag) && run->tag != TAG_DIV && run->tag != TAG_FORM) {
    extent_ = Short(run);
    return kWalkStop;
  }
  // What another run tree holds goes whole.
  if (!forward_ && run->GetNestedRoot() != run) {
    extent_ = Past(run);
    taken_ = true;
    return kWalkStop;
  }
  const bool list = IsListTag(run->tag);
  if (rules_.IsBlockTag(run->tag) && !list) {
    // The step has its content and has met a block border, so this block stays. A delete in an
    // empty block gets here at the next block, because LeaveElement set both flags.
    if (taken_ && (edgePassed_ || blockCrossed_)) {
      extent_ = Short(run);
      return kWalkStop;
    }
    blockCrossed_ = forward_ ? true : begun_;
    begun_ = true;
    return kWalkContinue;
  }
  if (list) {
    blockCrossed_ = true;
    // In these cases reaching the list is the whole step: its items are joined to, but lose no
    // character.
    if (forward_ || inlineNext_) taken_ = true;
    begun_ = true;
    return kWalkContinue;
  }
  if (rules_.IsOpaqueTag(run->tag)) {
    if (NothingSet()) {
      // The run is no block at this point, so with blockCrossed_ set LeaveElement moves the extent
      // past it and ends the walk there.
      taken_ = true;
      blockCrossed_ = true;
      return kWalkSkipChildren;
    }
    extent_ = Short(run);
    return kWalkStop;
  }
  if (IsInlineForWalk(run) || !edgePassed_) {
    begun_ = true;
    return kWalkContinue;
  }
  extent_ = Short(run);
  return kWalkStop;
}

int DeleteStepExtent::LeaveElement(Run* run) {
  if (run->tag == TAG_PRE) insidePre_ = false;
  begun_ = true;
  extent_ = Past(run);
  const bool block = rules_.IsBlockTag(run->tag);
  auto slot = std::find(entered_.begin(), entered_.end(), run);
  if (slot != entered_.end()) {
    entered_.erase(slot);
    // An empty element passed from edge to edge goes with the step and counts as its content.
    if (run->IsEmptyContainer()) taken_ = true;
  }
  if (IsOwnRun(run) && run->IsEmptyContainer() && block) taken_ = true;
  // No step reaches out of a boundary element: the extent ends at its far inside edge.
  if (rules_.IsBoundaryTag(run->tag)) {
    extent_ = InsideFar(run);
    return kWalkStop;
  }
  const bool list = IsListTag(run->tag);
  if (list) {
    if (!forward_ || inlineNext_) taken_ = true;
    edgePassed_ = true;
    return kWalkContinue;
  }
  if (!block) return blockCrossed_ ? kWalkStop : kWalkContinue;
  if (taken_ && (edgePassed_ || blockCrossed_)) {
    // The border just reached stays, with the extent inside it. A forward walk leaving an empty
    // block keeps the extent past it instead.
    if (!forward_ || !run->IsEmptyContainer()) extent_ = InsideFar(run);
    edgePassed_ = true;
    return kWalkStop;
  }
  edgePassed_ = true;
  return kWalkContinue;
}
