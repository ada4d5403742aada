// The text runs of a text pass: words measured and fitted into the line in
// layout, characters and gaps walked in the draw, hit and caret passes.
#include <algorithm>

#include "engine/layout/items/view_item_text_pass.h"
#include "engine/layout/lines/creator_run_scanner.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/positions/run_walker.h"
#include "foundation/drawing/dc32.h"
#include "foundation/encodings/code_pages.h"
#include "platform/base/strings/utf.h"

namespace {

bool IsNbspRun(::Run* run) { return run->tag == TEXT_ENTITY && run->IsEntity(u"&nbsp;"); }

// The longest stretch of a word the draw, hit and caret passes measure or
// draw at once, never parting a surrogate pair; words written by hand are
// far shorter.
constexpr int kMeasuredStretch = 4096;

}  // namespace

bool TextPass::Fit(int chunkWidth, const RunPos& after) {
  pending_ += chunkWidth;
  item_->noTextYet = 0;
  item_->GrowHeightFor(m_.lineHeight, m_.descentPart);
  if (Wrapping()) {
    if (item_->rightSlack < pending_) {
      if (item_->empty) {
        const int space = breakAfter_ ? 0 : m_.spaceWidth;
        item_->rect.right = item_->rect.left + Used() + pending_ + space;
        item_->trailingSpace = space;
        item_->rightSlack = 0;
        endPos = after;
        item_->empty = 0;
        status = kLayoutNoFit;
      } else {
        status = kLayoutWrapped;
      }
      if (!breakAfter_) item_->inWord = 0;
      pending_ = 0;
      breakAfter_ = false;
      return false;
    }
    const int space = !breakAfter_ && item_->rightSlack - pending_ >= m_.spaceWidth ? m_.spaceWidth : 0;
    item_->trailingSpace = space;
    item_->rightSlack -= pending_ + space;
  } else {
    const int space = breakAfter_ ? 0 : m_.spaceWidth;
    item_->trailingSpace = space;
    item_->rightSlack -= pending_ + space;
  }
  endPos = after;
  if (pending_ > 0) item_->empty = 0;
  pending_ = 0;
  breakAfter_ = false;
  return true;
}

int TextPass::LayoutPlainText(::Run* run, int from, int to) {
  const char16_t* text = run->AsText()->text;
  const bool nbsp = IsNbspRun(run);
  const bool wrapping = Wrapping();
  // Fitting words uses no DC.
  StyledWords words(measure_, dc_, style_);
  // What fitting a word changes lives in locals until the scan stops, as
  // stores through item_ would otherwise be reloaded word after word.
  bool inWord = item_->inWord;
  bool empty = item_->empty;
  int slack = item_->rightSlack;
  int trailing = item_->trailingSpace;
  int pending = pending_;
  int started = 0;  // words started here
  int endAt = -1;   // the offset endPos moved to here
  bool grown = false;
  // Writes them back, the scan having passed the characters before at.
  const auto keep = [&](int at) {
    item_->inWord = inWord;
    item_->empty = empty;
    item_->rightSlack = slack;
    item_->trailingSpace = trailing;
    pending_ = pending;
    wordIndex += started;
    if (endAt >= 0) endPos.Set(run, endAt);
    if (at > from) prevChar_ = text[at - 1];
  };
  // Fit() for the word (or piece of a word) ending at afterAt, which mostly
  // fits; false when the walk must stop.
  const auto place = [&](int width, int afterAt, bool breakAfter) {
    pending += width;
    if (!grown) {
      grown = true;
      item_->noTextYet = 0;
      item_->GrowHeightFor(m_.lineHeight, m_.descentPart);
    }
    int space = breakAfter ? 0 : m_.spaceWidth;
    if (wrapping) {
      if (slack < pending) {
        breakAfter_ = breakAfter;
        keep(afterAt);
        RunPos after;
        return Fit(0, after.Set(run, afterAt));
      }
      if (slack - pending < space) space = 0;
    }
    trailing = space;
    slack -= pending + space;
    endAt = afterAt;
    if (pending > 0) empty = false;
    pending = 0;
    return true;
  };
  // The word's text from chunk on, its advances summed as it is scanned.
  int chunk = from;
  AdvanceSum summed = inWord ? words.BeginSum() : AdvanceSum{};
  int i = from;
  for (;;) {
    if (!inWord) {
      if (i == to) break;
      if (!nbsp && IsLayoutWhite(text[i])) {
        if (wrapping && !firstLine_ && (mode_ == 0 || (empty && slack < m_.spaceWidth))) {
          endAt = i + 1;
          status = kLayoutNoFit;
          keep(i);
          return kWalkStop;
        }
        do ++i;
        while (i < to && IsLayoutWhite(text[i]));
        if (i == to) break;
      }
      inWord = true;
      chunk = i;
      summed = words.BeginSum();
      ++started;
      endAt = i;
    }
    i = summed.AddLetters(text, i, to);
    if (i == to) break;
    const char16_t c = text[i];
    if (!nbsp && IsLayoutWhite(c)) {
      if (!place(words.Measure(text + chunk, i - chunk, summed), i, false)) return kWalkStop;
      inWord = false;
      ++i;
      continue;
    }
    summed.Add(c);
    const char16_t previous = i > from ? text[i - 1] : prevChar_;
    ++i;
    if (wrapping && BreaksAfter(c, previous)) {
      if (!place(words.Measure(text + chunk, i - chunk, summed), i, true)) return kWalkStop;
      chunk = i;
      summed = words.BeginSum();
    }
  }
  if (inWord && chunk < to) {
    pending += words.Measure(text + chunk, to - chunk, summed);
    // The word may end in a run of another style, where it is placed: its
    // letters here stand as tall as this style.
    if (!grown) item_->GrowHeightFor(m_.lineHeight, m_.descentPart);
  }
  keep(to);
  if (inWord) wordEnd_.Set(run, to);
  return kWalkContinue;
}

int TextPass::LayoutPreText(::Run* run, int from, int to) {
  const char16_t* text = run->AsText()->text;
  const bool wordWrap = [&] {
    for (::Run* r = run->GetParent(); r; r = r->GetParent())
      if (r->tag == TAG_PRE && r->IsTagged()) return r->internalAttrs.GetValue(ATTR_WORD_WRAP, nullptr) != nullptr;
    return false;
  }();
  int chunk = from;
  // Placing lines uses no DC.
  StyledWords words(measure_, dc_, style_);
  AdvanceSum summed = words.BeginSum();  // of the text from chunk on
  auto flush = [&](int upTo) {
    if (upTo <= chunk) return true;
    const int w = words.Measure(text + chunk, upTo - chunk, summed);
    item_->noTextYet = 0;
    item_->GrowHeightFor(m_.lineHeight, m_.descentPart);
    item_->rightSlack -= w;
    if (w > 0) item_->empty = 0;
    endPos.Set(run, upTo);
    if (wordWrap && item_->rightSlack < 0 && lastSpace_.run && !(lastSpace_ == item_->start)) {
      endPos = lastSpace_;
      item_->brokeAtSavedSpace = 1;
      status = kLayoutHardBreak;
      return false;
    }
    return true;
  };
  for (int i = from; i < to; ++i) {
    const char16_t c = text[i];
    if (c != u'\t' && c != u'\n' && c != u'\r') {
      if (wordWrap && IsLayoutWhite(c)) lastSpace_.Set(run, i);
      summed.Add(c);
      continue;
    }
    if (!flush(i)) return kWalkStop;
    chunk = i + 1;
    summed = words.BeginSum();
    if (c == u'\t') {
      const int x = item_->rect.left + Used();
      item_->rightSlack -= TabBlanks(x) * m_.spaceWidth;
      item_->empty = 0;
      item_->noTextYet = 0;
      item_->GrowHeightFor(m_.lineHeight, m_.descentPart);
      endPos.Set(run, i + 1);
      continue;
    }
    if (c == u'\n') {
      const bool firstOfPre = i == 0 && !run->GetPrevSibling() && run->GetParent() && run->GetParent()->tag == TAG_PRE;
      const bool lastOfPre = i == run->AsText()->length - 1 && !run->GetNextSibling() && run->GetParent() &&
                             run->GetParent()->tag == TAG_PRE;
      endPos.Set(run, i + 1);
      if (firstOfPre || lastOfPre) continue;
      item_->GrowHeightFor(m_.lineHeight, m_.descentPart);
      status = kLayoutHardBreak;
      return kWalkStop;
    }
    // CR, and CR LF as one break.
    endPos.Set(run, i + 1 < to && text[i + 1] == u'\n' ? i + 2 : i + 1);
    item_->GrowHeightFor(m_.lineHeight, m_.descentPart);
    status = kLayoutHardBreak;
    return kWalkStop;
  }
  return flush(to) ? kWalkContinue : kWalkStop;
}

int TextPass::WalkPlainText(::Run* run, int from, int to) {
  const char16_t* text = run->AsText()->text;
  const bool nbsp = IsNbspRun(run);
  int wordStart = -1;
  int wordX = accX;
  for (int i = from; i < to; ++i) {
    const bool white = !nbsp && IsLayoutWhite(text[i]);
    if (white) {
      if (!item_->inWord) continue;
      int j = i;
      while (j < to && IsLayoutWhite(text[j])) ++j;
      const int gap = m_.spaceWidth + (item_->justified ? item_->GapShare(item_->gapsBefore + gapIndex_) : 0);
      if (kind_ == kPassHit) {
        if (targetX < accX + gap) {
          hit.Set(run, 2 * (targetX - accX) > gap ? j : i);
          done = true;
          return kWalkStop;
        }
      } else if (kind_ == kPassDraw) {
        // A gap is drawn only when more text follows in the item.
        bool more = j < to;
        if (more) {
          if (item_->justified) {
            Flush();
          } else {
            if (buffer_.empty()) bufferX_ = originX + accX;
            buffer_ += u' ';
          }
        }
        if (!more) {
          // Text in a following run of the item (after an entity or a
          // tag) draws the gap first, so an underline runs on through it.
          if (!item_->justified) {
            pendingGap_ = Gap{style_, originX + accX};
          }
          accX += gap;
          item_->inWord = 0;
          return kWalkContinue;
        }
      }
      accX += gap;
      ++gapIndex_;
      item_->inWord = 0;
      wordStart = -1;
      i = j - 1;
      continue;
    }
    item_->inWord = 1;
    // A word is measured a stretch at a time, each from where the last
    // ended: a word of millions of characters keeps the widths of a few.
    if (wordStart < 0 || i - wordStart == static_cast<int>(wordWidths_.size())) {
      wordStart = i;
      wordX = accX;
      int wordEnd = i + 1;
      while (wordEnd < to && (wordEnd - wordStart < kMeasuredStretch || pl::IsHighSurrogate(text[wordEnd - 1])) &&
             (nbsp || !IsLayoutWhite(text[wordEnd])))
        ++wordEnd;
      measure_.MeasurePrefixes(dc_, style_, text + wordStart, wordEnd - wordStart, wordWidths_);
    }
    const int before = accX;
    accX = wordX + wordWidths_[static_cast<size_t>(i - wordStart)];
    if (kind_ == kPassHit && targetX < accX) {
      const int w = accX - before;
      hit.Set(run, targetX - before > (w + 1) / 2 ? i + 1 : i);
      done = true;
      return kWalkStop;
    }
    if (kind_ == kPassDraw) {
      DrawPendingGap();
      if (buffer_.empty()) bufferX_ = originX + before;
      buffer_ += text[i];
      // And drawn a stretch at a time.
      if (buffer_.size() >= static_cast<size_t>(kMeasuredStretch) && !pl::IsHighSurrogate(text[i])) Flush();
    }
  }
  return kWalkContinue;
}

void TextPass::DrawPendingGap() {
  if (!pendingGap_) return;
  const std::u16string space(1, u' ');
  if (inlineBoxes_.Empty())
    DrawPiece(pendingGap_->style, pendingGap_->x, space);
  else
    held_.push_back({pendingGap_->style, pendingGap_->x, space});
  pendingGap_.reset();
}

int TextPass::WalkPreText(::Run* run, int from, int to) {
  const char16_t* text = run->AsText()->text;
  for (int i = from; i < to; ++i) {
    const char16_t c = text[i];
    if ((c == u'\n' || c == u'\r') && kind_ == kPassHit) {
      hit.Set(run, i);
      done = true;
      return kWalkStop;
    }
    if (c == u'\n' || c == u'\r') continue;
    const int before = accX;
    const int w = c == u'\t' ? TabBlanks(item_->rect.left + accX) * m_.spaceWidth : Measure(text + i, 1);
    accX += w;
    if (kind_ == kPassHit && targetX < accX) {
      hit.Set(run, targetX - before > (w + 1) / 2 ? i + 1 : i);
      done = true;
      return kWalkStop;
    }
    if (kind_ == kPassDraw) {
      if (buffer_.empty()) bufferX_ = originX + before;
      if (c == u'\t') {
        Flush();
        continue;
      }
      buffer_ += c;
    }
  }
  return kWalkContinue;
}

void TextPass::Flush() {
  if (kind_ != kPassDraw || buffer_.empty()) return;
  if (inlineBoxes_.Empty())
    DrawPiece(style_, bufferX_, buffer_);
  else
    held_.push_back({style_, bufferX_, buffer_});
  buffer_.clear();
}

void TextPass::DrawPiece(const ViewTextStyle& style, int x, const std::u16string& text) {
  const int count = static_cast<int>(text.size());
  DrawStyled(dc_, style, x, baselineY, text.data(), count);
  if (!UnderlinesComposition(style)) return;
  // The text being composed: grey, black while the view's input method is
  // composing.
  const StyledMetrics m = SelectStyle(dc_, style);
  const int width = MeasureStyled(dc_, style, text.data(), count);
  CPen pen(PS_SOLID, std::max(1, m.descent / 2), imeComposing ? RGB(0, 0, 0) : RGB(0xB4, 0xB4, 0xB4));
  CPen* old = dc_->SelectObject(&pen);
  const int y = baselineY + m.descent / 2;
  dc_->MoveTo(x, y);
  dc_->LineTo(x + width, y);
  dc_->SelectObject(old);
}

bool TextPass::UnderlinesComposition(const ViewTextStyle& style) {
  if (style.underline != 2 || GetKeyboardCodePage() == 949) return false;
  if (!IsPreformatted(style)) return true;
  const int cs = style.charset;
  return cs == SHIFTJIS_CHARSET || cs == HANGUL_CHARSET || cs == GB2312_CHARSET || cs == CHINESEBIG5_CHARSET;
}
