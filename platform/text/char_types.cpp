/*
 * Answers character-type queries from ICU's Unicode properties. GetStringTypeExW first checks the
 * arguments and every unit, then fills one word per unit from Type1 or Type3, whichever table was
 * asked for.
 */
#include "platform/text/char_types.h"

#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <string>

namespace {

// Surrogates have a category of their own, not the unassigned one, so they need a separate test.
bool Classifiable(UChar32 c) { return !U_IS_SURROGATE(c) && u_charType(c) != U_UNASSIGNED; }

WORD Type1(UChar32 c) {
  WORD type = C1_DEFINED;
  const int8_t category = u_charType(c);
  if (u_isupper(c)) type |= C1_UPPER;
  if (u_islower(c)) type |= C1_LOWER;
  if (category == U_DECIMAL_DIGIT_NUMBER) type |= C1_DIGIT;
  if (u_isspace(c)) type |= C1_SPACE;
  // u_ispunct leaves out the symbol categories, so "$" and "+" get the flag through the mask.
  if (u_ispunct(c) || (U_GET_GC_MASK(c) & U_GC_S_MASK) != 0) type |= C1_PUNCT;
  if (category == U_CONTROL_CHAR) type |= C1_CNTRL;
  // Tab is a control character, not a space separator, and has to be named.
  if (c == u'\t' || category == U_SPACE_SEPARATOR) type |= C1_BLANK;
  if (u_isxdigit(c)) type |= C1_XDIGIT;
  if (u_isUAlphabetic(c)) type |= C1_ALPHA;
  return type;
}

WORD Type3(UChar32 c) {
  WORD type = 0;
  const uint32_t mask = U_GET_GC_MASK(c);
  if (mask & U_GC_MN_MASK) type |= C3_NONSPACING;
  if (u_hasBinaryProperty(c, UCHAR_DIACRITIC)) type |= C3_DIACRITIC;
  if (mask & U_GC_S_MASK) type |= C3_SYMBOL;
  UErrorCode error = U_ZERO_ERROR;
  const UScriptCode script = uscript_getScript(c, &error);
  if (script == USCRIPT_KATAKANA) type |= C3_KATAKANA;
  if (script == USCRIPT_HIRAGANA) type |= C3_HIRAGANA;
  const int width = u_getIntPropertyValue(c, UCHAR_EAST_ASIAN_WIDTH);
  if (width == U_EA_HALFWIDTH || width == U_EA_NARROW) type |= C3_HALFWIDTH;
  if (width == U_EA_FULLWIDTH || width == U_EA_WIDE) type |= C3_FULLWIDTH;
  if (u_hasBinaryProperty(c, UCHAR_IDEOGRAPHIC)) type |= C3_IDEOGRAPH;
  if (u_isUAlphabetic(c)) type |= C3_ALPHA;
  return type;
}

}  // namespace

BOOL GetStringTypeExW(LCID, DWORD infoType, LPCWSTR source, int length, WORD* charTypes) {
  if (!source || !charTypes || length == 0 || length < -1) return FALSE;
  if (infoType != CT_CTYPE1 && infoType != CT_CTYPE3) return FALSE;
  // With -1 the NUL counts too: "ab" needs room for 3 words.
  const size_t count = length == -1 ? std::char_traits<char16_t>::length(source) + 1 : static_cast<size_t>(length);
  // Checking all units before the first write keeps charTypes untouched on failure.
  for (size_t i = 0; i < count; ++i) {
    if (!Classifiable(source[i])) return FALSE;
  }
  for (size_t i = 0; i < count; ++i) charTypes[i] = infoType == CT_CTYPE1 ? Type1(source[i]) : Type3(source[i]);
  return TRUE;
}
