#include "engine/tables/items/table_cell_text_widths.h"

#include <algorithm>
#include <vector>

#include "engine/layout/boxes/nesting_limits.h"
#include "engine/layout/items/view_item_text_inline_box.h"
#include "engine/layout/lines/creator_run_scanner.h"
#include "engine/layout/lines/styled_text.h"
#include "engine/layout/lines/view_block_list.h"
#include "engine/layout/styles/display_class.h"
#include "engine/layout/styles/element_formatter.h"
#include "engine/layout/styles/layout_role.h"
#include "engine/layout/styles/view_style_resolver.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/positions/run_pos.h"
#include "engine/model/runs/run.h"
#include "engine/model/tag_rules/third_party_tag_lookup.h"
#include "engine/tables/items/table_cell_block_boxes.h"

namespace {

constexpr int kAlignLeft = 1;

// Phrase elements that make no item and no line of their own.
bool IsPlainPhraseTag(int tag) {
  switch (tag) {
    case TAG_A:
    case TAG_ABBR:
    case TAG_ACRONYM:
    case TAG_B:
    case TAG_BIG:
    case TAG_CITE:
    case TAG_CODE:
    case TAG_DFN:
    case TAG_EM:
    case TAG_I:
    case TAG_KBD:
    case TAG_S:
    case TAG_SAMP:
    case TAG_SMALL:
    case TAG_SPAN:
    case TAG_STRIKE:
    case TAG_STRONG:
    case TAG_SUB:
    case TAG_SUP:
    case TAG_TT:
    case TAG_U:
    case TAG_VAR: return true;
    default: return false;
  }
}

// The words of one layout as its text pass fits them. Wrapping at width 0,
// each word, or piece of a word, ends the item it starts and so its line;
// unwrapped, every word and the blank after it go on one line.
class WordFitter {
 public:
  explicit WordFitter(bool wrapping) : wrapping_(wrapping) {}

  // Settled by the layout alone from here on.
  bool Failed() const { return failed_; }

  void Text(const TextRun* t, bool nbsp, StyledWords& words, int spaceWidth) {
    const char16_t* text = t->text;
    const int to = t->length;
    int chunk = inWord_ ? 0 : -1;
    for (int i = 0; i < to && !failed_; ++i) {
      const char16_t c = text[i];
      const bool white = !nbsp && IsLayoutWhite(c);
      if (!inWord_) {
        if (white) {
          prevChar_ = c;
          continue;
        }
        inWord_ = true;
        chunk = i;
      } else if (white) {
        Fit(chunk >= 0 ? words.Measure(text + chunk, i - chunk) : 0, spaceWidth);
        chunk = -1;
        prevChar_ = c;
        continue;
      }
      if (chunk < 0) chunk = i;
      const bool breakHere = wrapping_ && BreaksAfter(c, prevChar_);
      prevChar_ = c;
      if (breakHere) {
        breakAfter_ = true;
        Fit(words.Measure(text + chunk, i + 1 - chunk), spaceWidth);
        chunk = i + 1;
      }
    }
    if (!failed_ && inWord_ && chunk >= 0 && chunk < to) pending_ += words.Measure(text + chunk, to - chunk);
  }

  // Preformatted text makes a line for each of its lines, which neither
  // wraps nor hangs a blank; a tab's stop is the layout's.
  void PreText(const TextRun* t, StyledWords& words, int spaceWidth) {
    const char16_t* text = t->text;
    int from = 0;
    for (int i = 0; i <= t->length && !failed_; ++i) {
      if (i < t->length && (text[i] == u'\t' || text[i] == u'\r')) {
        failed_ = true;
        return;
      }
      if (i < t->length && text[i] != u'\n') continue;
      if (i > from) pending_ += words.Measure(text + from, i - from);
      if (i < t->length) EndPreLine(spaceWidth);
      from = i + 1;
    }
  }

  void EndPreLine(int spaceWidth) {
    if (!failed_ && pending_ > 0) {
      PlaceLineItem(pending_);
      ++fitted_;
    }
    pending_ = 0;
    EndLine(spaceWidth);
  }

  // The walk's end places the word it is in, with the blank after it.
  void Finish(int spaceWidth) {
    if (!failed_ && inWord_ && pending_ > 0) Fit(0, spaceWidth);
  }

  // A line break or the edge of a block box ends the word and the line:
  // what follows starts an item that has seen no character. An unwrapped
  // line holds the blank that ends it.
  void EndLine(int spaceWidth) {
    Finish(spaceWidth);
    if (!wrapping_) PlaceUnwrappedLine(false);
    StartLine();
  }

  // A line break in a block box follows the line's last word, or the
  // unwrapped line. Where a word shares its line with others, where it
  // stands is the layout's.
  void BreakLineInBox(int spaceWidth) {
    Finish(spaceWidth);
    // Right after a table the break stands past it.
    if (tableEndsLine_) failed_ = true;
    if (!wrapping_) {
      PlaceUnwrappedLine(true);
    } else if (!failed_ && lineWord_) {
      if (!lineWord_->startsLine)
        failed_ = true;
      else if (lineWord_->fits)
        boxes_.PlaceBreakAfter(lineWord_->width, lineWord_->blank);
    }
    StartLine();
  }

  void OpenBox(const BoxMetrics& box, int spaceWidth) {
    EndLine(spaceWidth);
    boxes_.Open(box);
    fittedInBoxes_.push_back(fitted_);
  }

  // A table starts a line; what follows may share it where the table
  // leaves room, as an unwrapped line always does.
  void PlaceTable(int width, int spaceWidth) {
    EndLine(spaceWidth);
    if (failed_) return;
    tableEndsLine_ = true;
    PlaceLineItem(width);
  }

  // A list item's marker stands at its first line's start before it hangs
  // outside: the item's box grows to hold it, and the line stays empty.
  void PlaceMarker(int width) {
    if (!failed_) boxes_.PlaceWord(width, 0);
  }

  // A box without words stays as wide as it was opened, unless its padding
  // is to hold an empty line: left to the layout.
  void CloseBox(bool sides, int spaceWidth) {
    EndLine(spaceWidth);
    boxes_.Close();
    if (sides && fitted_ == fittedInBoxes_.back()) failed_ = true;
    fittedInBoxes_.pop_back();
  }

  // The block boxes around the words from here on.
  bool InBox() const { return boxes_.InBox(); }
  void Fail() { failed_ = true; }

  // The widest line, less the blank that ends it; empty when the layout
  // must settle it.
  std::optional<int> Widest() const {
    const int widest = std::max({widest_, boxes_.Reach(), line_ - lastSpace_});
    if (failed_ || widest <= 1) return std::nullopt;
    return widest;
  }

 private:
  // An item that starts its line and hangs no blank: a table, a line of
  // preformatted text. Unwrapped, the line goes on after it.
  void PlaceLineItem(int width) {
    if (!wrapping_) {
      line_ = width;
    } else if (!boxes_.InBox()) {
      widest_ = std::max(widest_, width);
    } else {
      const bool fits = boxes_.PlaceWord(width, 0);
      lineWord_ = LineWord{width, 0, true, fits};
      wordStartsLine_ = !fits;
    }
  }

  // The unwrapped line that ends holds the blank that ends it; a line break
  // after it stands as after a word.
  void PlaceUnwrappedLine(bool beforeBreak) {
    if (failed_ || line_ <= 0) return;
    const int width = line_ - lastSpace_;
    if (!boxes_.InBox())
      widest_ = std::max(widest_, width);
    else if (boxes_.PlaceLine(width, lastSpace_) && beforeBreak)
      boxes_.PlaceBreakAfter(width, lastSpace_);
  }

  void StartLine() {
    tableEndsLine_ = false;
    line_ = lastSpace_ = 0;
    lineWord_.reset();
    wordStartsLine_ = true;
    inWord_ = breakAfter_ = false;
    pending_ = 0;
    prevChar_ = 0;
  }

  void Fit(int chunkWidth, int spaceWidth) {
    tableEndsLine_ = false;
    pending_ += chunkWidth;
    if (wrapping_) {
      // A piece of a pixel or less would share the line with the next.
      if (pending_ <= 1) {
        failed_ = true;
        return;
      }
      if (boxes_.InBox()) {
        const int blank = breakAfter_ ? 0 : spaceWidth;
        const bool fits = boxes_.PlaceWord(pending_, blank);
        lineWord_ = LineWord{pending_, blank, wordStartsLine_, fits};
        // A word that widened its box filled its line; one that fit may
        // share it with the next.
        wordStartsLine_ = !fits;
      } else {
        widest_ = std::max(widest_, pending_);
      }
      // The next piece starts an item of its own, which has seen no
      // character.
      prevChar_ = 0;
    } else {
      lastSpace_ = breakAfter_ ? 0 : spaceWidth;
      line_ += pending_ + lastSpace_;
    }
    if (!breakAfter_) inWord_ = false;
    ++fitted_;
    pending_ = 0;
    breakAfter_ = false;
  }

  const bool wrapping_;
  bool failed_ = false;
  bool inWord_ = false;
  bool breakAfter_ = false;
  char16_t prevChar_ = 0;
  int pending_ = 0;
  int widest_ = 0;
  int line_ = 0;
  int lastSpace_ = 0;
  BlockBoxWidths boxes_;
  // The last word placed on the current line in a block box.
  struct LineWord {
    int width = 0;
    int blank = 0;
    bool startsLine = false;
    bool fits = false;
  };
  std::optional<LineWord> lineWord_;
  bool wordStartsLine_ = true;
  // The line's last item is a table.
  bool tableEndsLine_ = false;
  int fitted_ = 0;
  // The words fitted when each open box was opened.
  std::vector<int> fittedInBoxes_;
};

// Walks the cell's content once for both layouts, as long as it holds only
// text in plain phrase and block elements and line breaks.
class TextWidthWalk {
 public:
  TextWidthWalk(Run* cell, ViewStyleResolver* resolver, CDC32* dc, ViewBlockList* lines, CellWidthsWanted wanted,
                const CellContentMeasures& measures)
      : cell_(cell), resolver_(resolver), dc_(dc), lines_(lines), measures_(measures) {
    if (wanted == CellWidthsWanted::kUnwrappedOnly) wrapped_.Fail();
  }

  bool Walk(Run* parent) {
    for (Run* run = parent->GetFirstChild(); run; run = run->GetNextSibling()) {
      // A text aligns as the element holding it, which was asked.
      if (run->kind == RUN_TEXT) {
        if (!StyleAt(run, 0)) return false;
        // Both fitters measure the same words, with nothing else using the
        // DC in between: the font's kept advances answer most of them.
        StyledWords words(measure_, dc_, style_);
        if (inPre_) {
          wrapped_.PreText(run->AsText(), words, spaceWidth_);
          unwrapped_.PreText(run->AsText(), words, spaceWidth_);
          continue;
        }
        const bool nbsp = run->tag == TEXT_ENTITY && run->IsEntity(u"&nbsp;");
        wrapped_.Text(run->AsText(), nbsp, words, spaceWidth_);
        unwrapped_.Text(run->AsText(), nbsp, words, spaceWidth_);
      } else if (run->kind == RUN_ELEMENT && PlainPhrase(run)) {
        if (!StyleAt(run, kOffsetInsideStart) || !Walk(run) || !StyleAt(run, kOffsetAfter)) return false;
      } else if (PlainLineBreak(run)) {
        if (inPre_) return false;
        if (wrapped_.InBox()) {
          // The break is an item that may stand past the box's edge and
          // widen it.
          wrapped_.BreakLineInBox(spaceWidth_);
          unwrapped_.BreakLineInBox(spaceWidth_);
          if (wrapped_.Failed() && unwrapped_.Failed()) return false;
        } else {
          wrapped_.EndLine(spaceWidth_);
          unwrapped_.EndLine(spaceWidth_);
        }
      } else if (const std::optional<BoxMetrics> box = PlainBlockBox(run, cell_, resolver_, lines_)) {
        if (!WalkBlock(run, *box)) return false;
      } else if (PlainTable(run)) {
        const std::optional<TableOuterWidths> widths = measures_.table(run);
        if (!widths) return false;
        wrapped_.PlaceTable(widths->narrowest, spaceWidth_);
        unwrapped_.PlaceTable(widths->widest, spaceWidth_);
      } else {
        return false;
      }
    }
    return true;
  }

  CellTextWidths Finish() {
    wrapped_.Finish(spaceWidth_);
    unwrapped_.Finish(spaceWidth_);
    return {wrapped_.Widest(), unwrapped_.Widest()};
  }

 private:
  bool WalkBlock(Run* block, const BoxMetrics& box) {
    const bool sides = box.margins.left || box.borders.left || box.paddings.left || box.paddings.right ||
                       box.borders.right || box.margins.right;
    // Preformatted text stands only in a PRE, which holds no block.
    if (inPre_ || (wrapped_.Failed() && unwrapped_.Failed())) return false;
    wrapped_.OpenBox(box, spaceWidth_);
    unwrapped_.OpenBox(box, spaceWidth_);
    const int outerAlignment = alignment_;
    alignment_ = lines_->GetAlignment(block);
    inPre_ = block->tag == TAG_PRE;
    if (block->tag == TAG_LI) {
      const std::optional<int> marker = measures_.marker ? measures_.marker(block) : std::nullopt;
      if (!marker) return false;
      wrapped_.PlaceMarker(*marker);
      unwrapped_.PlaceMarker(*marker);
    }
    if (!Walk(block)) return false;
    if (inPre_) {
      wrapped_.EndPreLine(spaceWidth_);
      unwrapped_.EndPreLine(spaceWidth_);
      inPre_ = false;
    }
    alignment_ = outerAlignment;
    wrapped_.CloseBox(sides, spaceWidth_);
    unwrapped_.CloseBox(sides, spaceWidth_);
    return !wrapped_.Failed() || !unwrapped_.Failed();
  }

  bool PlainLineBreak(Run* run) const {
    return run->kind == RUN_EMPTY_TAG && run->tag == TAG_BR && !FindThirdPartyTagSpec(run->tag) &&
           !resolver_->GetClear(run) && resolver_->GetDisplayClass(run) != kDisplayNone &&
           resolver_->GetLayoutRole(run, 1, cell_, 0) == kRoleLineBreak;
  }

  bool PlainTable(Run* run) const {
    if (inPre_ || !measures_.table || run->kind != RUN_ELEMENT || run->tag != TAG_TABLE ||
        FindThirdPartyTagSpec(run->tag) || TableNestedTooDeep(run))
      return false;
    if (run->GetAttribute(ATTR_ALIGN, nullptr, false) || IsAbsoluteLayer(run) || IsRelativeLayer(run)) return false;
    if (resolver_->GetFloat(run, nullptr) || resolver_->GetClear(run)) return false;
    return resolver_->GetDisplayClass(run) != kDisplayNone &&
           resolver_->GetLayoutRole(run, 1, cell_, 0) == kRoleInlineObject;
  }

  bool PlainPhrase(Run* run) const {
    if (FindThirdPartyTagSpec(run->tag) || !IsPlainPhraseTag(run->tag)) return false;
    // Lines align as the block they are in: left in the cell itself, where
    // only a line aligned left ends where its last word does; left or
    // centred in a block box, which holds the blank after the word too.
    if (lines_->GetAlignment(run) != alignment_) return false;
    if (run->tag == TAG_A && run->GetAttribute(ATTR_NAME, nullptr, false)) return false;
    if (IsAbsoluteLayer(run) || IsRelativeLayer(run) || RunIsFloatBox(run, resolver_)) return false;
    if (resolver_->GetDisplayClass(run) == kDisplayNone || resolver_->GetClear(run)) return false;
    if (resolver_->GetLayoutRole(run, 1, cell_, 0) != kRoleInlineFlow ||
        resolver_->GetLayoutRole(run, 0, cell_, 0) != kRoleInlineFlow)
      return false;
    BoxMetrics edges;
    return !InlineBoxWidths(run, resolver_, 1, &edges);
  }

  bool StyleAt(Run* run, int offset) {
    // A text style is its holder element's, as the text pass takes it: runs
    // under the holder asked last keep the style found for it.
    Run* holder = TextStyleHolder(run, offset);
    const bool kept = holder && holder == styleHolder_;
    if (!kept) {
      RunPos at;
      at.Set(run, offset);
      if (!resolver_->GetTextStyleAt(at, &style_)) return false;
    }
    if (IsPreformatted(style_) != inPre_ || (IsNoWrap(style_) && !inPre_)) return false;
    if (!kept) {
      spaceWidth_ = measure_.Select(dc_, style_).spaceWidth;
      styleHolder_ = holder;
    }
    return true;
  }

  Run* cell_;
  ViewStyleResolver* resolver_;
  CDC32* dc_;
  ViewBlockList* lines_;
  const CellContentMeasures& measures_;
  ViewTextStyle style_;
  Run* styleHolder_ = nullptr;
  StyledMeasure measure_;
  int spaceWidth_ = 0;
  int alignment_ = kAlignLeft;
  bool inPre_ = false;
  WordFitter wrapped_{true};
  WordFitter unwrapped_{false};
};

}  // namespace

CellTextWidths MeasureCellText(Run* cell, ViewStyleResolver* resolver, CDC32* dc, ViewBlockList* lines,
                               CellWidthsWanted wanted, const CellContentMeasures& measures) {
  if (!cell || !resolver || !dc || !lines || lines->GetAlignment(cell) != kAlignLeft) return {};
  // A first-line indent or a width of the cell's own box reaches past the
  // words.
  if (resolver->GetTextIndent(cell, 1) != 0 || resolver->GetCssSize(cell, false).given) return {};
  TextWidthWalk walk(cell, resolver, dc, lines, wanted, measures);
  if (!walk.Walk(cell)) return {};
  return walk.Finish();
}
