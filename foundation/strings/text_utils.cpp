/*
 * These helpers scan UTF-16 text once from the left and keep no state between calls. The scanning
 * loops treat a null pointer as empty text, either in the loop condition or through Length. The
 * hash and the equality of the case-insensitive key both pass each character through HashLower, so
 * a change to the lowering has to stay in that one place. NormalizeFontFamilyList also depends on
 * the current UI character set, so the same list can come out differently under another interface
 * language.
 */
#include "foundation/strings/text_utils.h"

#include <cstring>
#include <string>

#include "foundation/encodings/code_pages.h"
#include "platform/base/strings/chartype.h"
#include "platform/base/strings/tchar_funcs.h"

namespace {

size_t Length(const char16_t* text) { return text ? std::char_traits<char16_t>::length(text) : 0; }

// The C library's 8-bit lowering under its default locale, taken as a
// signed byte widened to 16 bits.
char16_t HashLower(char16_t c) {
  if (c >= 256) return _totlower(c);
  const int lowered = c >= 'A' && c <= 'Z' ? c + 32 : c;
  // Going through int8_t makes 0xE9 come out as 0xFFE9 and 0xC9 as 0xFFC9. Accented Latin-1
  // letters therefore stay distinct by case, while A to Z fold.
  return static_cast<char16_t>(static_cast<int16_t>(static_cast<int8_t>(lowered)));
}

}  // namespace

double WideToDouble(const char16_t* text) {
  if (!text) return 0;
  char16_t head[256];
  size_t count = 0;
  // The copy stops at 255 characters, which leaves the last element of head for the terminator
  // that _tcstod needs.
  while (count < 255 && text[count]) {
    head[count] = text[count];
    ++count;
  }
  head[count] = 0;
  return _tcstod(head, nullptr);
}

bool HasCharsAbove128(const char16_t* text) {
  for (; text && *text; ++text) {
    if (*text > 128) return true;
  }
  return false;
}

bool HasNonLatin1Chars(const char16_t* text) {
  for (; text && *text; ++text) {
    if (*text >= 256) return true;
  }
  return false;
}

int TextByteLength(const char16_t* text, int mode) {
  const int count = static_cast<int>(Length(text));
  return mode == 1 ? count * 2 : count;
}

const char16_t* FindCharInText(const char16_t* text, char16_t c) {
  // The terminator ends the loop before it is compared, so searching for a zero character gives
  // null.
  for (; text && *text; ++text) {
    if (*text == c) return text;
  }
  return nullptr;
}

bool ContainsUnit(std::u16string_view text, char16_t unit) {
  constexpr std::uint64_t kLowBits = 0x0001000100010001u;
  constexpr std::uint64_t kHighBits = 0x8000800080008000u;
  // The multiplication copies the unit into all four lanes: 0x0061 becomes 0x0061006100610061.
  const std::uint64_t pattern = kLowBits * unit;
  size_t i = 0;
  for (; i + 4 <= text.size(); i += 4) {
    std::uint64_t word;
    // memcpy is used because the text need not be aligned to eight bytes.
    std::memcpy(&word, text.data() + i, sizeof word);
    // A unit equal to the one sought is a zero lane here, and a word has a
    // zero lane exactly when this leaves a high bit set.
    word ^= pattern;
    // A borrow can start only in a zero lane. It may also flag a lane holding 1 just above it, but
    // by then a real match exists, so the answer is still right.
    if ((word - kLowBits) & ~word & kHighBits) return true;
  }
  for (; i < text.size(); ++i)
    if (text[i] == unit) return true;
  return false;
}

int CharIndexAt(const char16_t*, int position) { return position; }

int PrevCharIndex(const char16_t*, int index) { return index <= 0 ? 0 : index - 1; }

int NextCharIndex(const char16_t*, int index) { return index + 1; }

const char16_t* PrevCharPointer(const char16_t* start, const char16_t* position) {
  return position > start ? position - 1 : start;
}

const char16_t* NextCharPointer(const char16_t* position) { return position + 1; }

bool IsWhiteSpaceChar(char16_t c, bool lineBreaksCount) {
  if (c == u'\t' || c == u' ') return true;
  if (c == u'\n' || c == u'\r') return lineBreaksCount;
  return false;
}

void NormalizeFontFamilyList(CString& list, bool singleQuotes) {
  list.Trim(u" \t\r\n");
  const char16_t quote = singleQuotes ? u'\'' : u'"';
  const bool eastAsianUI = IsDBCSCharSet(GetUICharSet());
  const int length = list.GetLength();
  CString result;
  int position = 0;
  while (position < length) {
    const int start = position;
    bool quoted = false;
    // Commas inside quotes do not end an item. Either quote mark closes a quoted stretch,
    // whichever one opened it.
    while (position < length && list[position] != u',') {
      if (list[position] == u'"' || list[position] == u'\'') {
        quoted = true;
        ++position;
        while (position < length && list[position] != u'"' && list[position] != u'\'') ++position;
      }
      if (position < length) ++position;
    }
    CString item = list.Mid(start, position - start);
    item.Trim(u" \t\r\n");
    bool wrap = false;
    // A quote anywhere in the item turns wrapping off, so x"y z" is copied as it stands.
    if (!quoted && !item.IsEmpty()) {
      if (eastAsianUI) {
        wrap = HasCharsAbove128(item) || item.Find(u' ') >= 0;
      } else if (item[0] != u'"') {
        for (int i = 0; i < item.GetLength() && !wrap; ++i) wrap = _istspace(item[i]) != 0;
      }
    }
    if (wrap) {
      result += quote;
      result += item;
      result += quote;
    } else {
      result += item;
    }
    // The separator follows the comma rather than the item, so empty items survive: "Arial,,serif"
    // becomes "Arial, , serif".
    if (position < length) {  // the item ended at a comma
      result += u", ";
      ++position;
    }
  }
  list = result;
}

int FindArgumentEnd(const char16_t* text) {
  const int length = static_cast<int>(Length(text));
  int depth = 0;
  int i = 0;
  while (i < length) {
    const char16_t c = text[i];
    if (c == u'"' || c == u'\'') {
      ++i;
      while (i < length && text[i] != c) i += text[i] == u'\\' ? 2 : 1;
      // The two-character step over a backslash can carry i past the end, so an unclosed string is
      // brought back to length here.
      i = i < length ? i + 1 : length;
      continue;
    }
    if (c == u'/' && i + 1 < length && text[i + 1] == u'/') {
      i += 2;
      while (i < length && text[i] != u'\n' && text[i] != u'\r') ++i;
      i = i < length ? i + 1 : length;
      continue;
    }
    if (c == u'/' && i + 1 < length && text[i + 1] == u'*') {
      i += 2;
      while (i + 1 < length && !(text[i] == u'*' && text[i + 1] == u'/')) ++i;
      i = i + 1 < length ? i + 2 : length;
      continue;
    }
    if (c == u'(' || c == u'{') {
      ++depth;
    } else if (c == u')' || c == u'}') {
      // Parentheses and braces share one counter, which may go below zero. In "x), y" the comma is
      // met at depth -1 and passed over, giving 5.
      --depth;
    } else if (c == u',' && depth == 0) {
      return i;
    }
    ++i;
  }
  return length;
}

std::uint32_t HashCaseInsensitive(const char16_t* text) {
  std::uint32_t hash = 0;
  for (; text && *text; ++text) hash = hash * 33 + HashLower(*text);
  return hash;
}

bool operator==(const CaseInsensitiveString& a, const CaseInsensitiveString& b) {
  const int length = a.text_.GetLength();
  // Comparing lengths first keeps the loop below within both texts.
  if (length != b.text_.GetLength()) return false;
  for (int i = 0; i < length; ++i) {
    if (HashLower(a.text_[i]) != HashLower(b.text_[i])) return false;
  }
  return true;
}
