/*
 * Converts bytes to hex digits and back, and writes list numbers as roman numerals or letters.
 * Roman numerals are put together one decimal place at a time by a shared helper.
 */
#include "foundation/strings/number_text.h"

#include <algorithm>

namespace {

int UpperHexValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// One decimal digit of a roman numeral with the letters for one, five and ten
// of its place.
void AppendRomanDigit(CString& text, int digit, char16_t one, char16_t five, char16_t ten) {
  if (digit == 9) {
    text += one;
    text += ten;
  } else if (digit >= 5) {
    text += five;
    // For 8 the loop runs from 5 to 7 and adds three ones after the five.
    for (int i = 5; i < digit; ++i) text += one;
  } else if (digit == 4) {
    text += one;
    text += five;
  } else {
    for (int i = 0; i < digit; ++i) text += one;
  }
}

}  // namespace

void BytesToHex(int count, const BYTE* bytes, CString& text) {
  static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
  text.Empty();
  // A negative count reserves nothing, and the loop below then does not run.
  text.Preallocate(std::max(count, 0) * 2);
  for (int i = 0; i < count; ++i) {
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 15];
  }
}

int HexToBytes(int count, const char16_t* hex, BYTE* bytes) {
  int written = 0;
  // A lone last digit has no partner and is left out; a count below 2 writes just the closing zero
  // byte.
  for (int i = 0; i + 1 < count; i += 2) {
    const int high = UpperHexValue(hex[i]);
    const int low = UpperHexValue(hex[i + 1]);
    if (high < 0 || low < 0) {
      bytes[written] = 0;
      return -1;
    }
    bytes[written++] = static_cast<BYTE>(high * 16 + low);
  }
  bytes[written] = 0;
  return written;
}

void FormatRomanNumeral(int n, CString& text, bool upperCase) {
  text.Empty();
  if (n <= 0) {
    text = u"0";
    return;
  }
  const char16_t* letters = upperCase ? u"MDCLXVI" : u"mdclxvi";
  if (n / 1000 > 12) {
    text.Format(u"%d%c", n / 1000, letters[0]);
    // The count already covers the thousands, so the loop below must add none: 15000 becomes "15M"
    // with 0 left.
    n %= 1000;
  }
  for (int i = 0; i < n / 1000; ++i) text += letters[0];
  AppendRomanDigit(text, n / 100 % 10, letters[2], letters[1], letters[0]);
  AppendRomanDigit(text, n / 10 % 10, letters[4], letters[3], letters[2]);
  AppendRomanDigit(text, n % 10, letters[6], letters[5], letters[4]);
}

void FormatAlphaNumber(int n, CString& text, bool upperCase) {
  if (n <= 0) {
    text = u"0";
    return;
  }
  const char16_t a = upperCase ? u'A' : u'a';
  std::u16string letters;
  // Letters come out last first, and the n - 1 makes the digits run from 1 to 26. For 703 the
  // steps are 703, 27 and 1, each giving A: "AAA".
  for (; n > 0; n = (n - 1) / 26) letters.insert(letters.begin(), static_cast<char16_t>(a + (n - 1) % 26));
  text = std::move(letters);
}
