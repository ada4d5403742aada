/*
 * Searches a range of the run tree by two routes. The plain route reads the text runs in place and
 * hands an unfinished match from run to run; when a later run breaks it, the walk stops and
 * PlainTextFinder starts a new one a character further on. The regular-expression route joins the
 * runs into one string, matches there and turns the string offsets back into run positions. Both
 * clip runs at the range's edges through the same helper.
 */
#include "engine/document/search/search_text_finder.h"

#include <algorithm>
#include <string>

#include "engine/document/search/search_text_match.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/positions/run_walker.h"
#include "engine/model/tag_rules/html_tag_rules.h"
#include "foundation/files/line_ends.h"

namespace {

// startOffset is the run offset of the view's first character, so a caller can turn an index in
// the view into a run position. It is set even when the view comes back empty.
std::u16string_view TextInRange(const RunRange& range, Run* run, int* startOffset) {
  int start = 0;
  int count = 0;
  range.OffsetsInRun(run, &start, &count);
  const char16_t* chars = nullptr;
  const int available = run->GetTextSpan(start, &chars, count);
  *startOffset = start;
  if (available <= 0 || !chars) return {};
  return std::u16string_view(chars, static_cast<size_t>(available));
}

struct RenderedTextWalker : RunWalker {
  const RunRange* range = nullptr;
  std::u16string out;

  static int OnText(RunWalker* walker, Run* run, int, int, void*) {
    auto* self = static_cast<RenderedTextWalker*>(walker);
    int start = 0;
    self->out.append(TextInRange(*self->range, run, &start));
    return kWalkContinue;
  }
};

// One pass over the range. It stays in kLooking until a run ends in the middle of a possible
// match, then in kContinuing until the match is completed or abandoned.
struct PlainFinderWalk : RunWalker {
  enum State { kFound = 0, kLooking = 2, kContinuing = 3 };

  const RunRange* range = nullptr;
  std::u16string_view text;
  bool matchCase = false;
  bool ignoreWhitespace = false;
  const HTMLTagRules* rules = nullptr;

  int state = kLooking;
  int lockDepth = 0;
  RunPos partialStart;
  // The part of the pattern still to be matched by the following runs; it has meaning together
  // with partialStart while state is kContinuing.
  std::u16string_view rest;
  bool endedAtSpace = false;
  RunRange found;
  bool restart = false;

  int Abandon() {
    restart = true;
    return kWalkStop;
  }

  bool IsBlockTag(int tag) const { return rules->IsParagraphBreaker(tag) || rules->IsBlockTag(tag); }

  int Continue(Run* run, std::u16string_view view, int base) {
    // White space that ended the previous run may go on here. Looking for "a b" in the runs "a "
    // and " b", the first run leaves "b" as rest, so the leading space must be passed over before
    // comparing.
    size_t skip = 0;
    if (ignoreWhitespace && endedAtSpace)
      while (skip < view.size() && IsSearchWhitespace(view[skip])) ++skip;
    const std::u16string_view remaining = view.substr(skip);
    int taken = 0;
    if (TextStartsWith(remaining, rest, matchCase, ignoreWhitespace, &taken)) {
      found.SetPositions(partialStart, RunPos{run, base + static_cast<int>(skip) + taken}, 2);
      state = kFound;
      return kWalkStop;
    }
    // The roles are swapped: the run is now tested as the beginning of rest. taken therefore
    // counts pattern characters, which is the amount to cut from rest.
    if (TextStartsWith(rest, remaining, matchCase, ignoreWhitespace, &taken)) {
      rest = rest.substr(static_cast<size_t>(taken));
      // A run that was empty or all skipped white space leaves the flag as it was, so the same
      // stretch may continue into yet another run.
      if (!remaining.empty()) endedAtSpace = IsSearchWhitespace(remaining.back());
      return kWalkContinue;
    }
    return Abandon();
  }

  int Look(Run* run, std::u16string_view view, int base) {
    for (size_t k = 0; k < view.size(); ++k) {
      if (!CanStartMatch(view[k], text[0], matchCase, ignoreWhitespace)) continue;
      const std::u16string_view remaining = view.substr(k);
      int taken = 0;
      if (TextStartsWith(remaining, text, matchCase, ignoreWhitespace, &taken)) {
        found.Set(run, base + static_cast<int>(k), run, base + static_cast<int>(k) + taken, 2);
        state = kFound;
        return kWalkStop;
      }
      // The run ends before the pattern does. With "abc" and a run "xxab", k is 2, taken is 2,
      // rest becomes "c" and partialStart points at the "a".
      if (TextStartsWith(text, remaining, matchCase, ignoreWhitespace, &taken)) {
        partialStart.Set(run, base + static_cast<int>(k));
        rest = text.substr(static_cast<size_t>(taken));
        endedAtSpace = IsSearchWhitespace(remaining.back());
        state = kContinuing;
        return kWalkContinue;
      }
    }
    return kWalkContinue;
  }

  static int OnText(RunWalker* walker, Run* run, int, int, void*) {
    auto* self = static_cast<PlainFinderWalk*>(walker);
    if (self->lockDepth > 0) return kWalkContinue;
    int base = 0;
    const std::u16string_view view = TextInRange(*self->range, run, &base);
    return self->state == kContinuing ? self->Continue(run, view, base) : self->Look(run, view, base);
  }

  static int OnEmpty(RunWalker* walker, Run* run, int, int, void*) {
    auto* self = static_cast<PlainFinderWalk*>(walker);
    if (run->tag == TAG_QV_BEGINLOCK) {
      // A partial match begins outside any counted lock, so the next walk starts before this
      // marker, meets it again and counts it with a fresh lockDepth.
      if (self->state == kContinuing) return self->Abandon();
      ++self->lockDepth;
    } else if (run->tag == TAG_QV_ENDLOCK) {
      // An end marker with no counted begin leaves the depth at 0. Below 0, the next begin marker
      // would merely bring it back to 0 and its region would be searched.
      if (self->lockDepth > 0) --self->lockDepth;
    } else if (self->state == kContinuing && self->IsBlockTag(run->tag)) {
      return self->Abandon();
    }
    return kWalkContinue;
  }

  static int OnElement(RunWalker* walker, Run* run, int, int leaving, void*) {
    auto* self = static_cast<PlainFinderWalk*>(walker);
    // Called both on entering and on leaving an element, so either edge of a block breaks a
    // partial match.
    if (self->state == kContinuing && self->IsBlockTag(run->tag)) return self->Abandon();
    if (!leaving && run->tag == TAG_PSEUDO_LIBITEM && self->lockDepth == 0) return kWalkSkipChildren;
    return kWalkContinue;
  }
};

}  // namespace

CString RangeRenderedText(const RunRange& range, int lineEndCode) {
  RenderedTextWalker walker;
  walker.range = &range;
  walker.callbacks[RUN_TEXT] = RenderedTextWalker::OnText;
  walker.Walk(range, nullptr);
  CString text(std::u16string_view(walker.out));
  // Converted after joining, so that a CR and LF split between two runs already stand side by
  // side.
  ConvertTextLineEndings(text, lineEndCode);
  return text;
}

bool PlainTextFinder(const RunRange& range, std::u16string_view text, bool matchCase, bool ignoreWhitespace,
                     const HTMLTagRules& rules, RunRange* found) {
  // An empty pattern has no first character for Look to test, so it counts as not found.
  if (text.empty() || range.type == 0) return false;
  RunRange remaining = range;
  for (;;) {
    PlainFinderWalk walk;
    walk.range = &remaining;
    walk.text = text;
    walk.matchCase = matchCase;
    walk.ignoreWhitespace = ignoreWhitespace;
    walk.rules = &rules;
    walk.callbacks[RUN_TEXT] = PlainFinderWalk::OnText;
    walk.callbacks[RUN_EMPTY_TAG] = PlainFinderWalk::OnEmpty;
    walk.callbacks[RUN_ELEMENT] = PlainFinderWalk::OnElement;
    walk.callbacks[RUN_OBJECT_ELEMENT] = PlainFinderWalk::OnElement;
    walk.Walk(remaining, nullptr);
    if (walk.state == PlainFinderWalk::kFound) {
      *found = walk.found;
      return true;
    }
    // Without restart the walk reached the end of the range; a match still unfinished there is no
    // match.
    if (!walk.restart) return false;
    // Again from one character after the start of the abandoned match.
    remaining.start.Set(walk.partialStart.run, walk.partialStart.offset + 1);
  }
}

void TextRunOffsetTracker::Build(const RunRange& range) {
  struct Walker : RunWalker {
    const RunRange* range;
    std::u16string text;
    std::vector<TextRunOffset>* entries;
    static int OnText(RunWalker* walker, Run* run, int, int, void*) {
      auto* self = static_cast<Walker*>(walker);
      int start = 0;
      self->text.append(TextInRange(*self->range, run, &start));
      self->text.push_back(u'\n');
      // end is taken after the line feed is added. The runs "ab" and "cd" give the text "ab\ncd\n"
      // with ends 3 and 6.
      self->entries->push_back({static_cast<int>(self->text.size()), run, start});
      return kWalkContinue;
    }
  } walker;
  entries_.clear();
  walker.range = &range;
  walker.entries = &entries_;
  walker.callbacks[RUN_TEXT] = Walker::OnText;
  walker.Walk(range, nullptr);
  text_ = CString(std::u16string_view(walker.text));
}

bool TextRunOffsetTracker::PosAtOffset(int offset, bool preferEnd, RunPos* out) const {
  if (offset < 0 || offset > text_.GetLength() || entries_.empty()) return false;
  if (offset == text_.GetLength()) {
    out->Set(entries_.back().run, kOffsetAfter);
    return true;
  }
  // Finds the first run whose end lies beyond offset. With ends 3 and 6, offset 2 is the line feed
  // of the first run and maps to the end of its text, while offset 3 falls to the second run.
  const auto entry = std::upper_bound(entries_.begin(), entries_.end(), offset,
                                      [](int value, const TextRunOffset& e) { return value < e.end; });
  if (entry == entries_.end()) return false;
  const int previousEnd = entry == entries_.begin() ? 0 : (entry - 1)->end;
  const int inRun = offset - previousEnd;
  // Offset 3 in that example is both the end of the first run and the start of the second.
  // preferEnd picks the first, so a match's end does not reach into a run it takes nothing from.
  if (preferEnd && inRun == 0 && entry != entries_.begin()) {
    out->Set((entry - 1)->run, kOffsetAfter);
    return true;
  }
  out->Set(entry->run, entry->start + inRun);
  return true;
}

bool TextRunOffsetTracker::RangeAtOffsets(int start, int end, RunRange* out) const {
  RunPos from;
  RunPos to;
  if (!PosAtOffset(start, false, &from) || !PosAtOffset(end, true, &to)) return false;
  out->SetPositions(from, to, 2);
  return true;
}

bool RegExpFindText(SearchRegExp& holder, const RunRange& range, const CString& pattern, bool matchCase,
                    CStringArray* submatches, RunRange* found) {
  TextRunOffsetTracker tracker;
  tracker.Build(range);
  if (!holder.Compile(pattern, matchCase)) return false;
  int length = 0;
  CStringArray groups;
  const int position = holder.Exec(tracker.Text(), 0, length, groups);
  // Exec's offsets count in the joined text, so they must be mapped by the tracker that built it.
  // On failure submatches is left untouched.
  if (position < 0 || !tracker.RangeAtOffsets(position, position + length, found)) return false;
  if (submatches) submatches->Append(groups);
  return true;
}
