/*
 * Steps the Japanese and the meta-tag detector through one character per call; both keep their
 * place in the inherited state_ and their answer in result_. The Japanese detector goes quiet once
 * it has decided but lets the scan continue. The meta-tag detector ends the scan by returning
 * false once CharsetNameToCodePage resolves the name it collected, so it finds nothing unless the
 * multi-language service is running.
 */
#include "foundation/encodings/encoding_detectors.h"

#include "foundation/encodings/encoding_detection.h"
#include "platform/base/strings/ascii_case.h"

namespace {}  // namespace

// Returns a code page just once, on the byte that decides it; after that it gives -1, so the
// caller must keep the value. For example 8E moves state 0 to 1, and 41 then decides 932. A byte
// that tells nothing leaves the state as it is.
int JapaneseDetector::Step(int& state, char16_t c) {
  auto decide = [&state](int codePage) {
    state = kDecided;
    return codePage;
  };
  switch (state) {
    case 0:
      if (c == 0x1B) return decide(50220);
      if ((c >= 0x81 && c <= 0x8D) || (c >= 0x8F && c <= 0x9F)) return decide(932);
      if (c == 0x8E)
        state = 1;
      else if (c >= 0xA1 && c <= 0xDF)
        state = 4;
      else if (c >= 0xE0 && c <= 0xEF)
        state = 2;
      else if (c >= 0xF0 && c <= 0xFE)
        return decide(51932);
      return -1;
    case 1:
      if ((c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xA0) || (c >= 0xE0 && c <= 0xFC)) return decide(932);
      return -1;
    case 2:
      if ((c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xA0)) return decide(932);
      if (c >= 0xFD && c <= 0xFE) return decide(51932);
      return -1;
    case 3:
      if ((c >= 0x81 && c <= 0x8D) || (c >= 0x8F && c <= 0x9F)) return decide(932);
      if (c >= 0xFD && c <= 0xFE) return decide(51932);
      return -1;
    case 4:
      // 0xF0 itself decides EUC-JP before the range that would move on.
      if (c >= 0xF0 && c <= 0xFE) return decide(51932);
      if (c >= 0xE0 && c <= 0xF0) state = 3;
      return -1;
    default: return -1;
  }
}

bool JapaneseDetector::Feed(char16_t c) {
  if (state_ != kDecided) {
    const int decided = Step(state_, c);
    if (decided != -1) result_ = decided;
  }
  return true;
}

bool MetaTagDetector::Feed(char16_t c) {
  const char16_t lower = FoldAscii(c);
  switch (state_) {
    case 0:
      if (lower == u'<') state_ = 1;
      return true;
    case 1:
      if (lower == u'/') {
        state_ = 2;
      } else if (lower == u'm') {
        state_ = 3;
        keywordRest_ = "eta";
      } else {
        state_ = 0;
      }
      return true;
    case 2:
      if (lower == u'h') {
        state_ = 4;
        keywordRest_ = "ead>";
      } else {
        state_ = 0;
      }
      return true;
    case 3:
    case 4:
    case 6:
      // The three keyword states share this match. A mismatch within "charset" goes back to the
      // tag's attributes, one within "meta" or "/head>" to the search for '<'. The character after
      // a full match is used up below, so "</head>" takes effect one character later.
      if (*keywordRest_) {
        if (lower == static_cast<char16_t>(*keywordRest_))
          ++keywordRest_;
        else
          state_ = state_ == 6 ? 5 : 0;
        return true;
      }
      if (state_ == 4) {
        state_ = kAfterHead;
      } else if (state_ == 3) {
        state_ = 5;
      } else if (lower == u'=') {
        state_ = 7;
        valueLength_ = 0;
      } else {
        state_ = 5;
      }
      return true;
    case 5:
      if (lower == u'c') {
        state_ = 6;
        keywordRest_ = "harset";
      } else if (lower == u'>') {
        state_ = 0;
      }
      return true;
    case 7: {
      const bool quote = c == u'"' || c == u'\'';
      if (valueLength_ == 0 && quote) return true;
      const bool space = c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
      if (!space && !quote && c != u'>' && valueLength_ < kValueCapacity) {
        value_[valueLength_++] = c;
        return true;
      }
      // Nothing was collected, as in "charset= x", so this tag is given up.
      if (valueLength_ == 0) {
        state_ = 0;
        return true;
      }
      int codePage = -1;
      if (CharsetNameToCodePage(value_, valueLength_, codePage)) {
        result_ = codePage;
        return false;
      }
      // An unknown name does not end the scan; a later meta tag may still supply one.
      state_ = 0;
      return true;
    }
    default: return true;
  }
}
