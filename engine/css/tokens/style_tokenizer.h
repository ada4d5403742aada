// The CSS 2.1 tokenizer. Tokens are spans of the caller's text, so that every
// character of a sheet belongs to exactly one token and a sheet printed from
// its tokens is the text it was read from.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

enum class StyleTokenType : std::uint8_t {
  kWhitespace,
  kComment,  // "/* ... */", also when unterminated at the end of the text
  kIdent,
  kAtKeyword,  // "@import"
  kString,     // quoted; unterminated at the end of the text counts as closed
  kBadString,  // a string cut by an unescaped line end
  kHash,       // "#name"
  kNumber,
  kPercentage,
  kDimension,  // a number followed by a unit name
  kUri,        // a whole well-formed "url(...)"
  kFunction,   // "name("
  kCdo,        // "<!--"
  kCdc,        // "-->"
  kIncludes,   // "~="
  kDashMatch,  // "|="
  kColon,
  kSemicolon,
  kComma,
  kOpenBrace,
  kCloseBrace,
  kOpenParen,
  kCloseParen,
  kOpenBracket,
  kCloseBracket,
  kDelim,  // any other single character
};

struct StyleTokenSpan {
  StyleTokenType type;
  std::uint32_t start;
  std::uint32_t length;
};

// Reads tokens one at a time; texts longer than 4 GiB of UTF-16 are not taken
// (the caller refuses them before).
class StyleTokenizer {
 public:
  explicit StyleTokenizer(std::u16string_view text) : text_(text) {}

  // False at the end of the text.
  bool Next(StyleTokenSpan& token);

 private:
  std::size_t ScanComment(std::size_t pos) const;
  std::size_t ScanString(std::size_t pos, bool& bad) const;
  std::size_t ScanName(std::size_t pos) const;
  std::size_t ScanEscape(std::size_t pos) const;
  std::size_t ScanNumber(std::size_t pos) const;
  std::size_t ScanUri(std::size_t pos) const;
  bool StartsIdent(std::size_t pos) const;
  bool IsValidEscape(std::size_t pos) const;
  bool IsNameChar(std::size_t pos) const;
  char16_t At(std::size_t pos) const { return pos < text_.size() ? text_[pos] : 0; }

  std::u16string_view text_;
  std::size_t pos_ = 0;
};

// text without the blank tokens at its ends: a blank that belongs to a
// string or an escape stays.
std::u16string_view TrimStyleBlankTokens(std::u16string_view text);

// text, with a blank after it when it ends in a hex escape: such an escape
// takes one blank after it as its own end, and the one that followed the
// text where it is set would be taken on the next reading.
std::u16string KeepEscapeEndApart(std::u16string_view text);

// Character classes shared by the tokenizer and the value decoders.
inline bool IsStyleWhitespace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f'; }
inline bool IsStyleNewline(char16_t c) { return c == u'\n' || c == u'\r' || c == u'\f'; }
inline bool IsStyleHexDigit(char16_t c) {
  return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}
inline bool IsStyleDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
inline bool IsStyleNameStart(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' || c >= 0x80;
}
inline bool IsStyleNameChar(char16_t c) { return IsStyleNameStart(c) || IsStyleDigit(c) || c == u'-'; }
