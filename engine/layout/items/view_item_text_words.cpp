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

namespace {

bool IsNbspRun(::Run* run) { return run->tag == TEXT_ENTITY && run->IsEntity(u"&nbsp;"); }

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
  // A character that neither ends a word nor may break after it.
  const auto lengthensWord = [nbsp, wrapping](char16_t c) {
    // Most are past every blank and the hyphen: one test for them.
    if (c > u'-') return !wrapping || c <= 0x3000;
    return (nbsp || !IsLayoutWhite(c)) && !(wrapping && c == u'-');
  };
  // The word's text from chunk on, its advances summed as it is scanned.
  int chunk = item_->inWord ? from : -1;
  AdvanceSum summed = chunk >= 0 ? words.BeginSum() : AdvanceSum{};
  for (int i = from; i < to; ++i) {
    const char16_t c = text[i];
    const bool white = !nbsp && IsLayoutWhite(c);
    if (!item_->inWord) {
      if (white) {
        if (wrapping && !firstLine_ && (mode_ == 0 || (item_->empty && item_->rightSlack < m_.spaceWidth))) {
          endPos.Set(run, i + 1);
          status = kLayoutNoFit;
          return kWalkStop;
        }
        prevChar_ = c;
        continue;
      }
      item_->inWord = 1;
      chunk = i;
      summed = words.BeginSum();
      ++wordIndex;
      endPos.Set(run, i);
    } else if (white) {
      const int w = words.Measure(text + chunk, i - chunk, summed);
      RunPos after;
      after.Set(run, i);
      if (!Fit(w, after)) return kWalkStop;
      item_->inWord = 0;
      prevChar_ = c;
      continue;
    }
    summed.Add(c);
    const bool breakHere = wrapping && BreaksAfter(c, prevChar_);
    prevChar_ = c;
    if (!breakHere) {
      // The word runs on to its blank or its next break.
      int next = i + 1;
      for (; next < to; ++next) {
        const char16_t d = text[next];
        // Most are letters, which the font's kept advances cover.
        if (!(d > u'-' && d < KeptAdvances::kTabled) && !lengthensWord(d)) break;
        summed.Add(d);
      }
      i = next - 1;
      prevChar_ = text[i];
      continue;
    }
    breakAfter_ = true;
    RunPos after;
    after.Set(run, i + 1);
    if (!Fit(words.Measure(text + chunk, i + 1 - chunk, summed), after)) return kWalkStop;
    chunk = i + 1;
    summed = words.BeginSum();
  }
  if (item_->inWord && chunk < to) pending_ += words.Measure(text + chunk, to - chunk, summed);
  if (item_->inWord) wordEnd_.Set(run, to);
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
    if (wordStart < 0) {
      wordStart = i;
      wordX = accX;
    }
    const int before = accX;
    accX = wordX + Measure(text + wordStart, i + 1 - wordStart);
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
