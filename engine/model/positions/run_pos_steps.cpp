/*
 * Moves positions through the run tree and reduces the several names of one place to a canonical
 * form. Single steps rest on SetAfterRun and SetBeforeRun, which take the sibling, then the
 * parent's inside edge, then the run itself. The two normalizing methods repeat such steps until
 * nothing changes, and the blank skipping and SameNormalized build on their result. Only positions
 * are edited here, not the tree.
 */
#include <string_view>

#include "engine/model/names/attr_ids.h"
#include "engine/model/positions/run_pos.h"
#include "engine/model/runs/text_run_queries.h"
#include "platform/base/strings/chartype.h"

namespace {

char16_t TextChar(const Run* r, int index) { return r->AsText()->text[index]; }

// Characters from 256 up never count, so a wide space such as U+3000 ends the skipping.
bool IsSpaceClass(char16_t c) { return c < 256 && _istspace(c); }

// The characters of a "&nbsp;" entity run stand for kept spaces.
bool IsCollapsibleSpaceIn(char16_t c, const Run* r) {
  if (!IsSpaceClass(c)) return false;
  const char16_t* entity = r->internalAttrs.GetValue(ATTR_TEXT_ENTITY_NAME, nullptr);
  return !(entity && std::u16string_view(entity) == u"&nbsp;");
}

int DirectiveLength(const Run* r) { return r->AsDirective()->markup.GetLength(); }

}  // namespace

int RunPos::EffectiveOffset() const {
  if (!run) return offset;
  if (run->IsText() && offset == kOffsetAfter) {
    const int length = TextLength(run);
    // Empty text keeps -1, because resolving it to its length 0 would turn its end into its before
    // form.
    return length > 0 ? length : kOffsetAfter;
  }
  if (run->IsContainer() && offset == kOffsetInsideEnd && run->HasNoChildren()) return kOffsetInsideStart;
  return offset;
}

int RunPos::ForwardOffset() const {
  if (!run || offset == kOffsetAfter) return offset;
  if (run->IsText()) return offset >= TextLength(run) ? kOffsetAfter : offset;
  if (run->IsContainer()) return offset == kOffsetInsideStart && run->HasNoChildren() ? kOffsetInsideEnd : offset;
  if (run->kind == RUN_DIRECTIVE && offset == DirectiveLength(run)) return kOffsetAfter;
  return offset;
}

void RunPos::SetAfterRun(Run* r) {
  if (Run* next = r->GetNextSibling()) {
    Set(next, kOffsetBefore);
  } else if (Run* parent = r->GetParent()) {
    Set(parent, kOffsetInsideEnd);
  } else {
    Set(r, kOffsetAfter);
  }
}

void RunPos::SetBeforeRun(Run* r) {
  if (Run* prev = r->GetPrevSibling()) {
    // An empty text gets 0 here, which is its before form, so Normalize goes on past it.
    Set(prev, prev->IsText() ? TextLength(prev) : kOffsetAfter);
  } else if (Run* parent = r->GetParent()) {
    Set(parent, kOffsetInsideStart);
  } else {
    Set(r, kOffsetBefore);
  }
}

void RunPos::MoveForward() {
  if (!run) return;
  // From 0 or 1 the step goes into the container; from either end form SetAfterRun leaves it.
  if (run->IsContainer() && (offset == kOffsetBefore || offset == kOffsetInsideStart)) {
    if (Run* first = run->GetFirstChild())
      Set(first, kOffsetBefore);
    else
      offset = kOffsetInsideEnd;
    return;
  }
  SetAfterRun(run);
}

void RunPos::MoveBackward() {
  if (!run) return;
  if (run->IsContainer() && (offset == kOffsetAfter || offset == kOffsetInsideEnd)) {
    if (Run* last = run->GetLastChild())
      Set(last, kOffsetAfter);
    else
      offset = kOffsetInsideStart;
    return;
  }
  SetBeforeRun(run);
}

void RunPos::MoveToReplacement(Run* r, Run* replacement) {
  if (run != r) return;
  // A real replacement takes over only the end forms. When r replaces itself, only a position
  // before it moves, onto what precedes r.
  if (replacement != r) {
    if (offset == kOffsetInsideEnd || offset == kOffsetAfter) run = replacement;
  } else if (offset == kOffsetBefore) {
    SetBeforeRun(r);
  }
}

void RunPos::AdjustForSplit(Run* r, Run* newRun, int splitLength, bool inclusive) {
  if (run != r || !newRun) return;
  // The end form is tested first because -1 would fail the comparison below. With splitLength 2,
  // offset 3 becomes 1 in newRun, and offset 2 becomes 0 there only when inclusive.
  if (offset == kOffsetAfter) {
    run = newRun;
  } else if (offset > splitLength || (inclusive && offset == splitLength)) {
    Set(newRun, offset - splitLength);
  }
}

void RunPos::Normalize() {
  // Each pass may reach a place that needs another one. A pass without change ends the loop, which
  // also covers a root at 0, since SetBeforeRun leaves it there.
  while (run) {
    const RunPos before = *this;
    offset = EffectiveOffset();
    if (offset == kOffsetBefore) {
      SetBeforeRun(run);
    } else if (run->IsContainer() && offset == kOffsetInsideEnd) {
      if (Run* last = run->GetLastChild()) Set(last, kOffsetAfter);
    }
    if (*this == before) return;
  }
}

void RunPos::NormalizeForward() {
  while (run) {
    const RunPos before = *this;
    offset = ForwardOffset();
    if (offset == kOffsetAfter) {
      SetAfterRun(run);
    } else if (run->IsContainer() && offset == kOffsetInsideStart) {
      if (Run* first = run->GetFirstChild()) Set(first, kOffsetBefore);
    }
    if (*this == before) return;
  }
}

bool RunPos::SameNormalized(const RunPos& a, const RunPos& b) {
  // Copies are normalized so that the caller's positions keep their form.
  RunPos left = a;
  RunPos right = b;
  left.Normalize();
  right.Normalize();
  return left == right;
}

void RunPos::SkipBlankText() {
  auto stepOverBlankRuns = [this] {
    while (IsBlankTaggedText(run)) {
      const RunPos before = *this;
      SetBeforeRun(run);
      Normalize();
      // Ends the loop when nothing precedes the run and the position cannot move.
      if (*this == before) return;
    }
  };
  Normalize();
  stepOverBlankRuns();
  if (run && run->IsText()) {
    int at = EffectiveOffset();
    while (at > 0 && IsCollapsibleSpaceIn(TextChar(run, at - 1), run)) --at;
    // Empty text yields -1, which skips both the loop and this assignment.
    if (at >= 0) offset = at;
    // If at reached 0, this moves on to the previous run, where more blank runs may follow.
    Normalize();
    stepOverBlankRuns();
  }
}

void RunPos::SkipBlankTextForward() {
  auto stepOverBlankRuns = [this] {
    while (IsBlankTaggedText(run)) {
      const RunPos before = *this;
      SetAfterRun(run);
      NormalizeForward();
      if (*this == before) return;
    }
  };
  NormalizeForward();
  stepOverBlankRuns();
  if (run && run->IsText() && offset >= 0) {
    const int length = TextLength(run);
    // Going forward the entity name is not consulted, so the character alone decides.
    int at = offset;
    while (at < length && IsSpaceClass(TextChar(run, at))) ++at;
    offset = at;
    NormalizeForward();
    stepOverBlankRuns();
  }
}
