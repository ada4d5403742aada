/*
 * Answers what a range or a container holds by walking it with one callback and a small record on
 * the stack. WalkAll puts the callback in every slot and passes the record as an untyped pointer,
 * so a callback must cast it back to the very type its caller declared. A callback stops the walk
 * once the answer is settled; the caller then reads a field of the record or checks for
 * kWalkStopped. Questions about a container become range questions through InsideOf.
 */
#include "engine/model/documents/model_neighbours.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/id_list.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/positions/range_utilities.h"
#include "engine/model/positions/run_walker.h"
#include "platform/base/strings/blank_chars.h"

namespace {

// The characters of a text run that lie inside the range: [*from, *to).
void CharsInRange(const RunRange& range, const Run* text, int* from, int* to) {
  const int length = text->AsText()->length;
  *from = range.start.run == text ? range.StartOffsetIn(text) : 0;
  *to = range.end.run == text ? range.EndOffsetIn(text) : length;
  // A negative start offset becomes the length and so gives an empty stretch, while an end that is
  // negative or too large is cut to the length. With length 5, offsets -1 and 9 give [5, 5).
  if (*from < 0) *from = length;
  if (*to < 0 || *to > length) *to = length;
}

bool HasNonBlankCharsInRange(const RunRange& range, const Run* text) {
  if (text->tag == TEXT_BLANK) return false;
  int from = 0;
  int to = 0;
  CharsInRange(range, text, &from, &to);
  for (int i = from; i < to; ++i)
    if (!IsBlank(text->AsText()->text[i])) return true;
  return false;
}

bool IsListed(int tag, const HTMLTagRules& rules) {
  return IdListContains(tag, rules.ParagraphBreakers()) || IdListContains(tag, rules.BlockTags());
}

bool HasInternal(const Run* run, int attrId) { return run->internalAttrs.GetValue(attrId, nullptr) != nullptr; }

// A walk with one callback for every kind and a typed user record.
template <typename Record>
int WalkAll(const RunRange& range, Record& record, RunWalkCallback callback) {
  RunWalker walker;
  for (RunWalkCallback& slot : walker.callbacks) slot = callback;
  return walker.Walk(range, &record);
}

struct ListedScan {
  const HTMLTagRules* rules;
  bool found = false;
  bool hasForm = false;
  bool thirdPartyOnly = false;
};

int ScanListed(RunWalker*, Run* run, int kind, int leaving, void* user) {
  auto& scan = *static_cast<ListedScan*>(user);
  if (leaving || (kind != RUN_EMPTY_TAG && kind != RUN_ELEMENT) || !IsListed(run->tag, *scan.rules))
    return kWalkContinue;
  if (scan.thirdPartyOnly) {
    // The climb begins at the run itself and is not bounded by the range, so an ancestor that
    // encloses the whole range counts too.
    for (const Run* up = run; up; up = up->GetParent())
      if (up->IsTagged() && NeighbourHasThirdPartyTagSpec(up->tag)) {
        scan.found = true;
        return kWalkStop;
      }
    return kWalkContinue;
  }
  // The walk goes on after a first match because a FORM may still follow; a FORM settles both
  // answers. It is noticed only when the rules list it, since the list test above comes first.
  scan.found = true;
  if (run->tag == TAG_FORM) {
    scan.hasForm = true;
    return kWalkStop;
  }
  return kWalkContinue;
}

RunRange InsideOf(Run* container) {
  return RunRange({container, kOffsetInsideStart}, {container, kOffsetInsideEnd}, 2);
}

struct FormattingScan {
  const RunRange* range;
  StyleLookupTable* styles;
  bool found = false;
};

bool IsFormattingElement(Run* run, StyleLookupTable* styles) {
  const int tag = run->tag;
  // A is kept out of the inline test so that its own clause decides: with a NAME attribute it is
  // content, without one it is formatting. A positioned element counts as content whatever its
  // tag.
  const bool formatting = (IsInlineTag(tag) && tag != TAG_A) || tag == TAG_CENTER || tag == TAG_DIV ||
                          (tag == TAG_A && !run->GetAttribute(ATTR_NAME, nullptr, false));
  return formatting && !NeighbourIsRunAbsolutelyPositioned(styles, run) &&
         !NeighbourIsRunRelativelyPositioned(styles, run);
}

int ScanNonFormatting(RunWalker*, Run* run, int kind, int leaving, void* user) {
  auto& scan = *static_cast<FormattingScan*>(user);
  bool content = false;
  switch (kind) {
    case RUN_TEXT: content = HasNonBlankCharsInRange(*scan.range, run); break;
    case RUN_EMPTY_TAG:
    case RUN_VERBATIM:
    case RUN_OBJECT_ELEMENT: content = true; break;
    // Only entering counts, so an element whose end alone lies in the range is not content by
    // itself.
    case RUN_ELEMENT: content = !leaving && !IsFormattingElement(run, scan.styles); break;
    default: break;
  }
  // Overwriting the field on each call loses nothing, because the first true also stops the walk.
  scan.found = content;
  return content ? kWalkStop : kWalkContinue;
}

struct FirstContentScan {
  const RunRange* range;
  const HTMLTagRules* rules;
  RunPos* out;
};

int ScanFirstContent(RunWalker*, Run* run, int kind, int leaving, void* user) {
  auto& scan = *static_cast<FirstContentScan*>(user);
  switch (kind) {
    case RUN_TEXT: {
      if (run->tag == TEXT_BLANK) return kWalkContinue;
      int from = 0;
      int to = 0;
      CharsInRange(*scan.range, run, &from, &to);
      // A run the range merely touches, such as text that ends where the range starts, has no
      // characters to offer. Otherwise the range's own start is kept for its first run, with the
      // character offset, and a later run is given by its front.
      if (to <= from) return kWalkContinue;
      *scan.out = run == scan.range->start.run ? scan.range->start : RunPos{run, kOffsetBefore};
      return kWalkStop;
    }
    case RUN_EMPTY_TAG: scan.out->Set(run, kOffsetBefore); return kWalkStop;
    case RUN_ELEMENT:
      if (!IdListContains(run->tag, scan.rules->ContentItems())) return kWalkContinue;
      [[fallthrough]];
    // Entering would already have stopped the walk, so an item first met on leaving began before
    // the range; the position after it is the one given.
    case RUN_OBJECT_ELEMENT: scan.out->Set(run, leaving ? kOffsetAfter : kOffsetBefore); return kWalkStop;
    default: return kWalkContinue;
  }
}

}  // namespace

bool IsParagraphLikeElement(const Run* run) {
  if (!run || run->kind != RUN_ELEMENT) return false;
  if (IsParagraphTag(run->tag)) return true;
  const Run* parent = run->GetParent();
  return run->tag == TAG_FONT && parent && parent->kind == RUN_ELEMENT && parent->tag == TAG_TD;
}

bool IsEmptyParagraph(const Run* run) {
  return IsParagraphLikeElement(run) && !HasInternal(run, ATTR_PARA_COLLAPSIBLE) &&
         !HasInternal(run, ATTR_OMIT_END_TAG) && run->IsEmptyContainer();
}

bool ContainsListedTag(const RunRange& range, const HTMLTagRules& rules, bool* hasForm) {
  ListedScan scan{&rules};
  WalkAll(range, scan, ScanListed);
  // Written even when nothing was found, so the caller need not set it beforehand.
  if (hasForm) *hasForm = scan.hasForm;
  return scan.found;
}

bool ContainsListedTag(Run* container, const HTMLTagRules& rules, bool* hasForm) {
  return ContainsListedTag(InsideOf(container), rules, hasForm);
}

bool ContainsListedTagWithThirdPartySpec(const RunRange& range, const HTMLTagRules& rules) {
  ListedScan scan{&rules};
  scan.thirdPartyOnly = true;
  WalkAll(range, scan, ScanListed);
  return scan.found;
}

bool RangeHoldsOnlyInlineText(const RunRange& range, const HTMLTagRules& rules) {
  struct InlineTextScan {
    const HTMLTagRules* rules;
    bool other = false;
  } scan{&rules};
  // The leaving flag is ignored, so a block met only at its end counts as other content too. Kinds
  // not named here, such as empty tags and objects, take the default and end the walk.
  auto visit = [](RunWalker*, Run* run, int kind, int, void* user) {
    auto& record = *static_cast<InlineTextScan*>(user);
    switch (kind) {
      case RUN_TEXT:
      case RUN_CONTAINER: return kWalkContinue;
      case RUN_ELEMENT:
        if (IdListContains(run->tag, record.rules->InlineTags())) return kWalkContinue;
        [[fallthrough]];
      default: record.other = true; return kWalkStop;
    }
  };
  WalkAll(range, scan, visit);
  return !scan.other;
}

bool Run::HasNoContent(const HTMLTagRules& rules) const {
  // A run that cannot hold children gets false, not true for having none.
  if (!IsContainer()) return false;
  struct Empty {
    const HTMLTagRules* rules;
  } scan{&rules};
  auto visit = [](RunWalker*, Run* run, int kind, int, void* user) {
    const HTMLTagRules& r = *static_cast<Empty*>(user)->rules;
    switch (kind) {
      // Text passes by its tag alone: a run not tagged TEXT_BLANK ends the walk even if its
      // characters are all blanks, unlike in HasNonBlankCharsInRange.
      case RUN_TEXT: return run->tag == TEXT_BLANK ? kWalkContinue : kWalkStop;
      case RUN_CONTAINER: return kWalkContinue;
      case RUN_ELEMENT:
        return IsInlineTag(run->tag) || IdListContains(run->tag, r.BlockTags()) ? kWalkContinue : kWalkStop;
      default: return kWalkStop;
    }
  };
  // The cast is needed because a position holds a non-const run; this callback changes nothing in
  // the tree.
  return WalkAll(InsideOf(const_cast<Run*>(this)), scan, visit) != kWalkStopped;
}

bool RunRange::IsInlineOnly() const {
  int unused = 0;
  auto visit = [](RunWalker*, Run* run, int kind, int, void*) {
    // Stricter than RangeHoldsOnlyInlineText on containers, which end the walk here, and it goes
    // by the fixed character tags, not by the inline group of a rule set.
    return kind == RUN_TEXT || (kind == RUN_ELEMENT && IsInlineTag(run->tag)) ? kWalkContinue : kWalkStop;
  };
  return WalkAll(*this, unused, visit) != kWalkStopped;
}

bool RunRange::HasNonFormattingContent(const HTMLTagRules&, StyleLookupTable* styles) const {
  FormattingScan scan{this, styles};
  WalkAll(*this, scan, ScanNonFormatting);
  return scan.found;
}

int RunRange::FirstContentPos(RunPos* out, const HTMLTagRules& rules) const {
  FirstContentScan scan{this, &rules, out};
  const int result = WalkAll(*this, scan, ScanFirstContent);
  // When the walk was not stopped by content, out falls back to the range's start, so it is set
  // either way and the result tells the two cases apart.
  if (result != kWalkStopped) *out = start;
  return result;
}
