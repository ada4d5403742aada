#include "engine/tables/items/table_cell_text_widths.h"

#include <algorithm>

#include "engine/layout/items/view_item_text_inline_box.h"
#include "engine/layout/lines/creator_run_scanner.h"
#include "engine/layout/lines/styled_text.h"
#include "engine/layout/lines/view_block_list.h"
#include "engine/layout/styles/display_class.h"
#include "engine/layout/styles/layout_role.h"
#include "engine/layout/styles/view_style_resolver.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/positions/run_pos.h"
#include "engine/model/runs/run.h"
#include "engine/model/tag_rules/third_party_tag_lookup.h"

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

// Follows the text pass over the cell's content word by word. Wrapping at
// width 0, each word, or piece of a word, ends the item it starts and so its
// line; unwrapped, every word and the blank after it go on one line.
class TextWidthWalk {
 public:
  TextWidthWalk(Run* cell, ViewStyleResolver* resolver, CDC32* dc, ViewBlockList* lines, bool wrapping)
      : cell_(cell), resolver_(resolver), dc_(dc), lines_(lines), wrapping_(wrapping) {}

  bool Walk(Run* parent) {
    for (Run* run = parent->GetFirstChild(); run; run = run->GetNextSibling()) {
      // A text aligns as the element holding it, which was asked.
      if (run->kind == RUN_TEXT) {
        if (!Text(run)) return false;
      } else if (run->kind == RUN_ELEMENT && PlainPhrase(run)) {
        if (!StyleAt(run, kOffsetInsideStart) || !Walk(run) || !StyleAt(run, kOffsetAfter)) return false;
      } else {
        return false;
      }
    }
    return true;
  }

  // The walk's end places the word it is in, with the blank after it.
  bool Finish() { return !(inWord_ && pending_ > 0) || Fit(0); }

  // The widest line, less the blank that ends it.
  int Widest() const { return wrapping_ ? widest_ : line_ - lastSpace_; }

 private:
  bool PlainPhrase(Run* run) const {
    if (FindThirdPartyTagSpec(run->tag) || !IsPlainPhraseTag(run->tag)) return false;
    // Only a line aligned left ends where its last word does.
    if (lines_->GetAlignment(run) != kAlignLeft) return false;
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
    RunPos at;
    at.Set(run, offset);
    if (!resolver_->GetTextStyleAt(at, &style_) || IsPreformatted(style_) || IsNoWrap(style_)) return false;
    spaceWidth_ = SelectStyle(dc_, style_).spaceWidth;
    return true;
  }

  bool Fit(int chunkWidth) {
    pending_ += chunkWidth;
    if (wrapping_) {
      // A piece of a pixel or less would share the line with the next: that
      // the layout must settle.
      if (pending_ <= 1) return false;
      widest_ = std::max(widest_, pending_);
      // The next piece starts an item of its own, which has seen no
      // character.
      prevChar_ = 0;
    } else {
      lastSpace_ = breakAfter_ ? 0 : spaceWidth_;
      line_ += pending_ + lastSpace_;
    }
    if (!breakAfter_) inWord_ = false;
    pending_ = 0;
    breakAfter_ = false;
    return true;
  }

  bool Text(Run* run) {
    if (!StyleAt(run, 0)) return false;
    const TextRun* t = run->AsText();
    const char16_t* text = t->text;
    const int to = t->length;
    const bool nbsp = run->tag == TEXT_ENTITY && run->IsEntity(u"&nbsp;");
    int chunk = inWord_ ? 0 : -1;
    for (int i = 0; i < to; ++i) {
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
        const int w = chunk >= 0 ? MeasureStyled(dc_, style_, text + chunk, i - chunk) : 0;
        if (!Fit(w)) return false;
        chunk = -1;
        prevChar_ = c;
        continue;
      }
      if (chunk < 0) chunk = i;
      const bool breakHere = wrapping_ && (c > 0x3000 || (c == u'-' && prevChar_ && !IsLayoutWhite(prevChar_)));
      prevChar_ = c;
      if (breakHere) {
        breakAfter_ = true;
        if (!Fit(MeasureStyled(dc_, style_, text + chunk, i + 1 - chunk))) return false;
        chunk = i + 1;
      }
    }
    if (inWord_ && chunk >= 0 && chunk < to) pending_ += MeasureStyled(dc_, style_, text + chunk, to - chunk);
    return true;
  }

  Run* cell_;
  ViewStyleResolver* resolver_;
  CDC32* dc_;
  ViewBlockList* lines_;
  const bool wrapping_;
  ViewTextStyle style_;
  int spaceWidth_ = 0;
  bool inWord_ = false;
  bool breakAfter_ = false;
  char16_t prevChar_ = 0;
  int pending_ = 0;
  int widest_ = 0;
  int line_ = 0;
  int lastSpace_ = 0;
};

std::optional<int> TextWidth(Run* cell, ViewStyleResolver* resolver, CDC32* dc, ViewBlockList* lines, bool wrapping) {
  if (!cell || !resolver || !dc || !lines || lines->GetAlignment(cell) != kAlignLeft) return std::nullopt;
  // A first-line indent or a width of the cell's own box reaches past the
  // words.
  if (resolver->GetTextIndent(cell, 1) != 0 || resolver->GetCssSize(cell, false).given) return std::nullopt;
  TextWidthWalk walk(cell, resolver, dc, lines, wrapping);
  if (!walk.Walk(cell) || !walk.Finish() || walk.Widest() <= 1) return std::nullopt;
  return walk.Widest();
}

}  // namespace

std::optional<int> NarrowestTextWidth(Run* cell, ViewStyleResolver* resolver, CDC32* dc, ViewBlockList* lines) {
  return TextWidth(cell, resolver, dc, lines, true);
}

std::optional<int> UnwrappedTextWidth(Run* cell, ViewStyleResolver* resolver, CDC32* dc, ViewBlockList* lines) {
  return TextWidth(cell, resolver, dc, lines, false);
}
