// The session's walks over the run tree: the word boundaries around a range
// to check, the word-by-word check, and the positions kept across a
// replacement.
#include <cwctype>

#include "engine/document/core/corvel_doc.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/locked_region_set.h"
#include "engine/model/tag_rules/html_tag_rules.h"
#include "engine/view/spelling/spelling_session.h"
#include "engine/view/spelling/spelling_words.h"

// The walk callbacks, with the session's private parts.
struct SpellingWalk {
  // The user pointer is the session that CheckNext hands to Walk, so these callbacks fit only a
  // walk started that way.
  static SpellingSession& Of(RunWalker* walker) { return *static_cast<SpellingSession*>(walker->user); }

  // Finishes an open word; false when it was misspelled.
  static bool EndWord(SpellingSession& session) { return !session.inWord_ || session.FinishWord(); }

  static int Text(RunWalker* walker, Run* run, int, int, void*) {
    SpellingSession& session = Of(walker);
    if (const LockedRegionQueries* locked = session.document_ ? session.document_->GetLockedRegionSet() : nullptr) {
      RunRange span;
      span.SetRunSpan(run, run);
      if (locked->CollectIntersecting(span, nullptr)) return kWalkContinue;
    }
    const TextRun* text = run->AsText();
    // Runs at the two ends are cut to the scan range and those between are read in full. A word
    // still open at the end of the run stays open, so "<b>beauti</b>ful" is gathered as one word.
    const int from = session.scanRange_.StartOffsetIn(run);
    const int end = session.scanRange_.end.run == run ? session.scanRange_.end.EffectiveOffset() : text->length;
    for (int at = from; at < end; ++at) {
      if (!session.TakeChar(run, at, text->text[at])) return kWalkStop;
    }
    return kWalkContinue;
  }

  static int EmptyTag(RunWalker* walker, Run*, int, int, void*) {
    return EndWord(Of(walker)) ? kWalkContinue : kWalkStop;
  }

  // Called on entering and on leaving, so a block tag ends a word at both of its edges while an
  // inline tag leaves it open. Without tag rules no tag counts as a block.
  static int Element(RunWalker* walker, Run* run, int, int leaving, void*) {
    SpellingSession& session = Of(walker);
    const bool unchecked = run->tag == TAG_SCRIPT || run->tag == TAG_SERVER || run->tag == TAG_STYLE;
    // When the word before a script proves misspelled the walk stops here. The next CheckNext
    // meets the same element with no word open and then skips it.
    if (!leaving && unchecked) return EndWord(session) ? kWalkSkipChildren : kWalkStop;
    const bool block = session.tagRules_ && session.tagRules_->IsBlockTag(run->tag);
    return !block || EndWord(session) ? kWalkContinue : kWalkStop;
  }

  static int ObjectElement(RunWalker* walker, Run*, int, int leaving, void*) {
    if (leaving) return kWalkContinue;
    return EndWord(Of(walker)) ? kWalkSkipChildren : kWalkStop;
  }
};

namespace {

// Moves a position over the word characters of text runs, backward or
// forward, up to the limit.
struct WordEdgeWalk {
  // Holds the farthest edge reached so far. It moves only after a word character has been passed,
  // so stopping at another character leaves it right at the edge.
  RunPos pos;
  bool forward;

  static int Text(RunWalker* walker, Run* run, int, int, void*) {
    auto& edge = *static_cast<WordEdgeWalk*>(walker->user);
    const TextRun* text = run->AsText();
    if (edge.forward) {
      int at = edge.pos.run == run ? edge.pos.EffectiveOffset() : 0;
      for (; at < text->length; ++at) {
        if (!IsSpellingWordChar(text->text[at], run->charSet)) return kWalkStop;
        edge.pos.Set(run, at + 1);
      }
    } else {
      int at = edge.pos.run == run ? edge.pos.EffectiveOffset() : text->length;
      for (; at > 0; --at) {
        if (!IsSpellingWordChar(text->text[at - 1], run->charSet)) return kWalkStop;
        edge.pos.Set(run, at - 1);
      }
    }
    return kWalkContinue;
  }
};

// The first character met walking from the position (forward or
// backward) over text runs, 0 when there is none before the limit.
struct NextCharWalk {
  RunPos from;
  bool forward;
  char16_t found = 0;
  int charSet = 1;

  static int Text(RunWalker* walker, Run* run, int, int, void*) {
    auto& next = *static_cast<NextCharWalk*>(walker->user);
    const TextRun* text = run->AsText();
    if (next.forward) {
      const int at = next.from.run == run ? next.from.EffectiveOffset() : 0;
      // Nothing is left of this run in that direction, so the next one is asked; a position at the
      // end of "<b>beauti</b>" thus sees the "f" of "ful".
      if (at >= text->length) return kWalkContinue;
      next.found = text->text[at];
    } else {
      const int at = next.from.run == run ? next.from.EffectiveOffset() : text->length;
      if (at <= 0) return kWalkContinue;
      next.found = text->text[at - 1];
    }
    next.charSet = run->charSet;
    return kWalkStop;
  }
};

// A range runs from the earlier to the later position, so the two are swapped for a backward walk.
RunRange Between(const RunPos& from, const RunPos& limit, bool forward) {
  return forward ? RunRange(from, limit, 2) : RunRange(limit, from, 2);
}

bool WordCharNext(const RunPos& from, const RunPos& limit, bool forward) {
  NextCharWalk next{from, forward};
  RunWalker walker;
  walker.callbacks[RUN_TEXT] = NextCharWalk::Text;
  if (forward) {
    walker.Walk(Between(from, limit, true), &next);
  } else {
    walker.WalkBackward(Between(from, limit, false), &next);
  }
  return next.found && IsSpellingWordChar(next.found, next.charSet);
}

// An end that lies inside a word moves out to that word's edge; one at a
// word's edge stays.
RunPos ExtendOverWord(const RunPos& from, const RunPos& inner, const RunPos& limit, bool forward) {
  // The character on the inner side decides whether the end cuts a word. In "A bread b" a range
  // from 4 to 5 grows to 2 to 7, while a start at 1 has a space after it and stays.
  if (!WordCharNext(from, inner, !forward)) return from;
  WordEdgeWalk edge{from, forward};
  RunWalker walker;
  walker.callbacks[RUN_TEXT] = WordEdgeWalk::Text;
  if (forward) {
    walker.Walk(Between(from, limit, true), &edge);
  } else {
    walker.WalkBackward(Between(from, limit, false), &edge);
  }
  return edge.pos;
}

int HasTextCallback(RunWalker* walker, Run* run, int, int, void*) {
  auto* range = static_cast<const RunRange*>(walker->user);
  const TextRun* text = run->AsText();
  const int end = range->end.run == run ? range->end.EffectiveOffset() : text->length;
  for (int at = range->StartOffsetIn(run); at < end; ++at) {
    if (!std::iswspace(text->text[at])) return kWalkStop;
  }
  return kWalkContinue;
}

}  // namespace

int SpellingSession::Scan(const RunRange& range, CorvelDoc* doc) {
  RunRange checked = range;
  Run* html = range.start.FindEnclosingTag(TAG_HTML, false);
  if (!html) html = doc->GetHTMLRun();
  // A collapsed range means a check from that position to the end of the page.
  if (range.IsCollapsed() && html) checked.end.Set(html, kOffsetInsideEnd);
  if (html) {
    const RunPos htmlStart = RunPos().Set(html, kOffsetInsideStart);
    const RunPos htmlEnd = RunPos().Set(html, kOffsetInsideEnd);
    checked.start = ExtendOverWord(checked.start, htmlEnd, htmlStart, false);
    checked.end = ExtendOverWord(checked.end, htmlStart, htmlEnd, true);
  }
  checked.type = 2;
  originRange_.SetPositions(checked.start, checked.start, 2);
  scanRange_ = checked;
  // An empty word range at the start makes the first CheckNext begin there, since it resumes from
  // wordRange_.end.
  wordRange_.SetPositions(checked.start, checked.start, 2);
  document_ = doc;
  state_ = isOpen_ ? kSpellingCheckNext : kSpellingNotOpen;
  return state_;
}

int SpellingSession::CheckNext() {
  inWord_ = false;
  word_.clear();
  // Assumed until FinishWord finds a word to report and sets kSpellingWordFound.
  state_ = kSpellingRangeEnd;
  scanRange_.start = wordRange_.end;
  walker_.callbacks[RUN_TEXT] = SpellingWalk::Text;
  walker_.callbacks[RUN_EMPTY_TAG] = SpellingWalk::EmptyTag;
  walker_.callbacks[RUN_ELEMENT] = SpellingWalk::Element;
  walker_.callbacks[RUN_OBJECT_ELEMENT] = SpellingWalk::ObjectElement;
  // A word that touches the end of the range has no following character or tag to finish it, so it
  // is finished here.
  if (walker_.Walk(scanRange_, this) == kWalkReachedEnd && inWord_) FinishWord();
  return state_;
}

bool SpellingSession::TakeChar(Run* run, int offset, char16_t c) {
  const bool wordChar = IsSpellingWordChar(c, run->charSet);
  if (inWord_) {
    if (!wordChar) return FinishWord();
    wordRange_.end.Set(run, offset + 1);
  } else {
    if (!wordChar) return true;
    wordRange_.Set(run, offset, run, offset + 1, 2);
    inWord_ = true;
    word_.clear();
  }
  // Only the text to check is capped. The range above goes on growing, so an overlong word is
  // still replaced whole.
  if (static_cast<int>(word_.size()) < kSpellingWordLimit) word_.push_back(c);
  return true;
}

bool SpellingSession::FinishWord() {
  inWord_ = false;
  trailingMarks_.clear();
  const SplitSpellingWord split = SplitSpellingMarks(word_);
  leadingMarks_ = split.leading;
  trailingMarks_ = split.trailing;
  core_ = split.core;
  // A word of nothing but marks has an empty core and passes without asking the kit. CheckCore
  // reads wordRange_ for the language, so the range must be set by now.
  if (core_.empty() || CheckCore(core_)) return true;
  state_ = kSpellingWordFound;
  return false;
}

bool SpellingSession::RangeHasText(const RunRange& r) {
  RunWalker walker;
  walker.callbacks[RUN_TEXT] = HasTextCallback;
  // The cast only fits the range into the walker's untyped user pointer; the callback reads it as
  // const. A stopped walk means a character other than white space was met.
  return walker.Walk(r, const_cast<RunRange*>(&r)) == kWalkStopped;
}

// Kept positions inside the word would point into text about to be replaced, so starts move to its
// start and ends to its end. This has to run before the document is edited.
void SpellingSession::PrepareReplace() {
  auto moveInside = [this](RunPos& pos, const RunPos& to) {
    if (!wordRange_.ContainsPos(pos)) return;
    pos = to;
    pos.Normalize();
  };
  moveInside(originRange_.start, wordRange_.start);
  moveInside(selectionRange_.start, wordRange_.start);
  moveInside(scanRange_.end, wordRange_.end);
  moveInside(selectionRange_.end, wordRange_.end);
}

void SpellingSession::AfterReplace() {
  Run* run = wordRange_.start.run;
  if (!run || run != wordRange_.end.run || !run->IsText()) return;
  // wordRange_ must still span the old word here: replacing a hundred letters by "short" gives 5 -
  // 100 = -95. Only ends in the same run are shifted, as offsets in other runs do not change.
  const int change = replacement_.GetLength() - (wordRange_.end.EffectiveOffset() - wordRange_.start.EffectiveOffset());
  if (scanRange_.end.run == run) scanRange_.end.offset = scanRange_.end.EffectiveOffset() + change;
  if (selectionRange_.end.run == run) {
    // Asked before the end moves, because afterwards a caret would look like a selection. Its
    // start then follows the end, so it stays a caret.
    const bool collapsed = selectionRange_.IsCollapsed();
    selectionRange_.end.offset = selectionRange_.end.EffectiveOffset() + change;
    if (collapsed) selectionRange_.start = selectionRange_.end;
  }
}
