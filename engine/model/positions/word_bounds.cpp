/*
 * Finds the word around a position, within a limit on either side. FindWordBounds walks forward
 * for the end and then backward for the start, sharing one WordScan record. ScanForward and
 * ScanBackward run once per text run and move the bound as characters fit the word, so a word can
 * span several runs. The class in the record carries over from the forward walk to the backward
 * one, so the forward walk must come first.
 */
#include "engine/model/positions/range_utilities.h"
#include "engine/model/positions/run_walker.h"
#include "engine/model/runs/text_run_queries.h"
#include "foundation/encodings/char_classify.h"

namespace {

constexpr int kNoClass = 0;
constexpr int kKatakanaAndHiragana = kCharKatakana | kCharHiragana;

// The word class of a character: kana keep the class of a word of kana,
// letters and digits group together, punctuation groups with itself.
int WordClass(WORD flags, int state) {
  const bool katakana = flags & kCharKatakana;
  const bool hiragana = flags & kCharHiragana;
  if (katakana && !hiragana) return kCharKatakana;
  if (hiragana && !katakana) return kCharHiragana;
  // A character flagged as both kana takes the class of the kana before it in the scan, so it does
  // not break the word. With no kana before it, it stands for both, and either kind can follow.
  if (katakana && hiragana)
    return state == kCharKatakana || state == kCharHiragana || state == kKatakanaAndHiragana ? state
                                                                                             : kKatakanaAndHiragana;
  if (flags & kCharIdeograph) return kCharIdeograph;
  if (flags & kCharAbove3000) return kCharAbove3000;
  if (flags & (kCharLetter | kCharDigit)) return kCharLetter;
  if (flags & kCharPunctuation) return kCharPunctuation;
  return kNoClass;
}

struct WordScan {
  RunPos pos;
  RunPos limit;  // the end limit going forward, the start limit going back
  RunPos* bound;
  int state = kNoClass;
  bool examined = false;
};

// Whether the character continues the word; updates the state.
bool Extends(WordScan& scan, char16_t c, int charSet) {
  const int cls = WordClass(ClassifyCharacter(c, charSet, false), scan.state);
  if (cls == kNoClass) return false;
  // Classes are compared by shared bits, and the state then takes the new class. A state of both
  // kana meeting a katakana character thus narrows to katakana, and a hiragana character after
  // that ends the word.
  if (scan.state == kNoClass || (cls & scan.state)) {
    scan.state = cls;
    return true;
  }
  // An apostrophe that does not fit a word of letters still continues it, as in "don't". The state
  // stays at letters, so the "t" fits too.
  return c == u'\'' && scan.state == kCharLetter;
}

// The offset of a position in a text run with its end form resolved.
int OffsetIn(const RunPos& pos, const Run* run, int fallback) {
  // A run other than the position's own is scanned from its edge, which the caller passes as the
  // fallback.
  if (pos.run != run) return fallback;
  const int offset = pos.EffectiveOffset();
  // A negative offset or one past the text resolves to the text length, which keeps the scans
  // inside the text.
  return offset < 0 || offset > TextLength(run) ? TextLength(run) : offset;
}

int ScanForward(RunWalker*, Run* run, int, int, void* user) {
  WordScan& scan = *static_cast<WordScan*>(user);
  const TextRun* text = run->AsText();
  const int from = OffsetIn(scan.pos, run, 0);
  const int to = OffsetIn(scan.limit, run, text->length);
  for (int i = from; i < to; ++i) {
    if (!Extends(scan, text->text[i], text->charSet)) {
      scan.bound->Set(run, i);
      return kWalkStop;
    }
  }
  // The whole stretch fits the word so far. Its end is recorded now because the walk may meet no
  // further text.
  if (to > from) scan.bound->Set(run, to);
  return kWalkContinue;
}

int ScanBackward(RunWalker*, Run* run, int, int, void* user) {
  WordScan& scan = *static_cast<WordScan*>(user);
  const TextRun* text = run->AsText();
  const int from = OffsetIn(scan.pos, run, text->length);
  const int to = OffsetIn(scan.limit, run, 0);
  for (int i = from - 1; i >= to; --i) {
    // The examined flag lasts across runs. If the very first character before the position does
    // not fit, the start bound stays at the position; a later misfit puts it just after the
    // misfit.
    const bool first = !scan.examined;
    scan.examined = true;
    if (!Extends(scan, text->text[i], text->charSet)) {
      if (!first) scan.bound->Set(run, i + 1);
      return kWalkStop;
    }
  }
  if (to < from) scan.bound->Set(run, to);
  return kWalkContinue;
}

// Inline elements let a word run on through formatting, as in "wo" followed by a bold "rd"; other
// elements end it.
int PassInline(RunWalker*, Run* run, int, int, void*) { return IsInlineTag(run->tag) ? kWalkContinue : kWalkStop; }

int Pass(RunWalker*, Run*, int, int, void*) { return kWalkContinue; }

int Stop(RunWalker*, Run*, int, int, void*) { return kWalkStop; }

RunWalker WordWalker(RunWalkCallback text, bool stopAtElements) {
  RunWalker walker;
  walker.callbacks[RUN_TEXT] = text;
  // Without stopAtElements the other slots keep the walker's own defaults.
  if (stopAtElements) {
    walker.callbacks[RUN_DIRECTIVE] = Pass;
    walker.callbacks[RUN_EMPTY_TAG] = Stop;
    walker.callbacks[RUN_VERBATIM] = Stop;
    walker.callbacks[RUN_CONTAINER] = Pass;
    walker.callbacks[RUN_ELEMENT] = PassInline;
    walker.callbacks[RUN_OBJECT_ELEMENT] = Stop;
  }
  return walker;
}

}  // namespace

// Both results begin at pos, so a direction that meets no text leaves its result there.
void FindWordBounds(const RunPos& limitStart, const RunPos& limitEnd, const RunPos& pos, RunPos* outStart,
                    RunPos* outEnd, bool stopAtElements) {
  *outStart = pos;
  *outEnd = pos;
  WordScan scan{pos, limitEnd, outEnd};
  RunWalker forward = WordWalker(ScanForward, stopAtElements);
  ScanRunsBetween(&forward, pos, limitEnd, &scan);

  // The state is kept on purpose of the walk order: with the position before "!" in "cat!", the
  // forward walk sets punctuation and ends at 4, and going back "t" does not fit, so the word is
  // "!" alone, from 3 to 4.
  scan.limit = limitStart;
  scan.bound = outStart;
  RunWalker backward = WordWalker(ScanBackward, stopAtElements);
  ScanRunsBetweenBackward(&backward, pos, limitStart, &scan);
}
