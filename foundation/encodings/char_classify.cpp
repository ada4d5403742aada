/*
 * Sorts characters into flag sets by character set and searches text with optional case folding.
 * Classification combines two system type queries, the first for letters, digits, blanks and
 * punctuation, the second for Japanese scripts and ideographs.
 */
#include "foundation/encodings/char_classify.h"

#include "foundation/encodings/code_pages.h"
#include "platform/base/strings/chartype.h"
#include "platform/text/char_types.h"
#include "platform/text/locale.h"

WORD ClassifyCharacter(char16_t c, int charSet, bool hyphenIsLetter) {
  const LCID locale = MAKELCID(CharSetToLangId(charSet), SORT_DEFAULT);
  WORD flags = 0;
  WORD type1 = 0;
  bool typed = GetStringTypeExW(locale, CT_CTYPE1, &c, 1, &type1) != FALSE;
  bool useType1 = true;
  if (charSet == DEFAULT_CHARSET) {
    if (typed) {
      // With this flag set, the letter test below is skipped, so such a character does not become
      // a letter there.
      if (c > 0x3000) flags = kCharAbove3000;
    } else if (c > 0xFF) {
      flags = kCharIdeograph | kCharAbove3000 | kCharLetter;
      useType1 = false;
    } else {
      // The low byte asked as a signed 8-bit character widened to 16 bits.
      const char16_t widened = static_cast<char16_t>(static_cast<int16_t>(static_cast<int8_t>(c & 0xFF)));
      typed = GetStringTypeExW(locale, CT_CTYPE1, &widened, 1, &type1) != FALSE;
    }
  }
  if (typed && useType1) {
    if (type1 & C1_PUNCT) {
      flags |= kCharPunctuation;
    } else if ((type1 & C1_ALPHA) && flags != kCharAbove3000) {
      flags |= (c == u'\t' || c == u'\n' || c == u'\r') ? kCharBlank : kCharLetter;
    } else if (type1 & C1_DIGIT) {
      flags |= kCharDigit;
    } else if (type1 & C1_SPACE) {
      flags |= kCharBlank;
    }
    if (type1 & C1_UPPER) flags |= kCharUpperCase;
  }
  WORD type3 = 0;
  if (GetStringTypeExW(locale, CT_CTYPE3, &c, 1, &type3)) {
    if (type3 & C3_KATAKANA) flags |= kCharKatakana;
    if (type3 & C3_HIRAGANA) flags |= kCharHiragana;
    if (type3 & C3_IDEOGRAPH) flags |= kCharIdeograph;
  }
  // An underscore keeps its punctuation flag and counts as a letter too.
  if (c == u'_' && (flags & kCharPunctuation)) flags |= kCharLetter;
  if (hyphenIsLetter && c == u'-' && flags != 0) flags |= kCharLetter;
  return flags;
}

char16_t LowerCharByCharSet(char16_t c, int mode) {
  if (mode != DEFAULT_CHARSET && IsDBCSCharSet(GetUICharSet())) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
  }
  return _totlower(c);
}

char16_t LowerCharAndAdvance(const char16_t* text, int& index, int mode) {
  return LowerCharByCharSet(text[index++], mode);
}

char16_t LowerCharAt(const char16_t* text, int index) { return _totlower(text[index]); }

int FindTextCharSetAware(const char16_t* text, const char16_t* pattern, int mode, bool ignoreCase) {
  // Tested before text, so an empty pattern is found even in null text.
  if (!pattern || !*pattern) return 0;
  if (!text) return -1;
  for (int start = 0; text[start]; ++start) {
    int t = start;
    int p = 0;
    while (pattern[p] && text[t]) {
      // Both indexes move on before the comparison, so after a mismatch t is already past the
      // differing character.
      const char16_t a = ignoreCase ? LowerCharAndAdvance(text, t, mode) : text[t++];
      const char16_t b = ignoreCase ? LowerCharAndAdvance(pattern, p, mode) : pattern[p++];
      if (a != b) break;
      if (!pattern[p]) return start;
    }
    // A pattern that reached the end of the text from this start has no room at a later one.
    if (!text[t]) return -1;
  }
  return -1;
}
