// Small operations on wide text shared across the program: numbers, range
// tests, the stepping primitives of comparison and search, font-family
// lists, script argument lists and the case-insensitive key of string maps.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/base/strings/cstring.h"

// Reads the leading decimal number of the text's first 255 characters; 0
// when none.
double WideToDouble(const char16_t* text);
// A character above 128 (128 itself does not count).
bool HasCharsAbove128(const char16_t* text);
bool HasNonLatin1Chars(const char16_t* text);
// Mode 1: bytes (twice the characters); otherwise characters.
int TextByteLength(const char16_t* text, int mode);
const char16_t* FindCharInText(const char16_t* text, char16_t c);
// Whether the unit occurs in the text: four units a step, for the scans of a
// whole page.
bool ContainsUnit(std::u16string_view text, char16_t unit);
int CharIndexAt(const char16_t* text, int position);
int PrevCharIndex(const char16_t* text, int index);
int NextCharIndex(const char16_t* text, int index);
const char16_t* PrevCharPointer(const char16_t* start, const char16_t* position);
const char16_t* NextCharPointer(const char16_t* position);
bool IsWhiteSpaceChar(char16_t c, bool lineBreaksCount);

// Rewrites a comma-separated font-family list as typed: items trimmed and
// joined by ", ", names that need it wrapped in quotes (single quotes when
// asked), quoted items copied as typed.
void NormalizeFontFamilyList(CString& list, bool singleQuotes);
// The index of the first comma outside quotes, brackets and comments, or
// the text's length.
int FindArgumentEnd(const char16_t* text);

// h = h * 33 + lower(c): A to Z lowered below 256 (bytes 0x80 to 0xFF enter
// sign-extended), the Unicode lowering above.
std::uint32_t HashCaseInsensitive(const char16_t* text);

// The key of case-insensitive string maps. Keys are equal when they agree
// character by character under the same lowering the hash uses, so that
// equal keys always hash alike.
class CaseInsensitiveString {
 public:
  CaseInsensitiveString() = default;
  CaseInsensitiveString(const char16_t* text) : text_(text) {}
  CaseInsensitiveString(const CString& text) : text_(text) {}

  const CString& Text() const { return text_; }
  std::uint32_t Hash() const { return HashCaseInsensitive(text_.GetString()); }
  friend bool operator==(const CaseInsensitiveString& a, const CaseInsensitiveString& b);

 private:
  CString text_;
};

template <>
struct std::hash<CaseInsensitiveString> {
  size_t operator()(const CaseInsensitiveString& key) const noexcept { return key.Hash(); }
};
