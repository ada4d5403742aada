// ASCII-only case folding: tag, scheme and charset names compare without
// the locale, whatever the characters beyond ASCII are.
#pragma once

#include <cstddef>
#include <string_view>

constexpr char16_t FoldAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }
constexpr char FoldAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// True when a and b are the same but for the case of ASCII letters.
constexpr bool EqualsAsciiNoCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  }
  return true;
}

// True when text opens with prefix, ASCII letters of either matching in
// either case.
template <typename Char>
constexpr bool StartsWithAsciiNoCase(std::basic_string_view<Char> text, std::basic_string_view<Char> prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (FoldAscii(text[i]) != FoldAscii(prefix[i])) return false;
  }
  return true;
}
constexpr bool StartsWithAsciiNoCase(std::u16string_view text, std::u16string_view prefix) {
  return StartsWithAsciiNoCase<char16_t>(text, prefix);
}
constexpr bool StartsWithAsciiNoCase(std::string_view text, std::string_view prefix) {
  return StartsWithAsciiNoCase<char>(text, prefix);
}
