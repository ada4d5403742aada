/*
 * Turns raw token texts into the values they stand for. A string token loses its quotes first and
 * has its escapes resolved after, so that an escaped quote is still told from the closing one.
 * Decoding builds new strings, while trimming and url() splitting only narrow the caller's text,
 * which must outlive the result.
 */
#include "engine/css/tokens/style_text.h"

#include <charconv>

#include "engine/css/tokens/style_tokenizer.h"
#include "platform/base/strings/hex_digit.h"
#include "platform/base/strings/utf.h"

std::u16string DecodeStyleEscapes(std::u16string_view raw) {
  std::u16string out;
  out.reserve(raw.size());
  for (std::size_t i = 0; i < raw.size();) {
    const char16_t c = raw[i];
    if (c != u'\\') {
      out.push_back(c);
      ++i;
      continue;
    }
    ++i;
    // A backslash with nothing behind it is dropped.
    if (i >= raw.size()) break;
    if (IsStyleNewline(raw[i])) {
      i += (raw[i] == u'\r' && i + 1 < raw.size() && raw[i + 1] == u'\n') ? 2 : 1;
      continue;
    }
    if (!IsStyleHexDigit(raw[i])) {
      out.push_back(raw[i++]);
      continue;
    }
    // Six digits at most keep the code within 0xFFFFFF, so it cannot overflow.
    char32_t code = 0;
    const std::size_t start = i;
    while (i < raw.size() && i - start < 6 && IsStyleHexDigit(raw[i])) code = code * 16 + HexValue(raw[i++]);
    // One blank ends the escape and goes with it, CR LF counting as one: "\41 B" gives "AB".
    if (i < raw.size() && IsStyleWhitespace(raw[i])) {
      i += (raw[i] == u'\r' && i + 1 < raw.size() && raw[i + 1] == u'\n') ? 2 : 1;
    }
    if (code == 0) code = 0xFFFD;
    pl::AppendUtf16(out, code);
  }
  return out;
}

bool IsStyleStringClosed(std::u16string_view token) {
  if (token.size() < 2 || token.back() != token.front()) return false;
  std::size_t slashes = 0;
  // Backslashes pair up from the left, so an odd run before the last quote escapes it: one leaves
  // the string open, two close it.
  for (std::size_t i = token.size() - 1; i > 1 && token[i - 1] == u'\\'; --i) ++slashes;
  return slashes % 2 == 0;
}

std::u16string DecodeStyleString(std::u16string_view token) {
  if (token.empty()) return {};
  std::u16string_view body = token.substr(1);
  if (IsStyleStringClosed(token)) body.remove_suffix(1);
  return DecodeStyleEscapes(body);
}

// Needs a whole token with its "url(" and ")". For url( "a" ) the offsets go from 4 and 9 to 5 and
// 8 past the blanks, then to 6 and 7 inside the quotes.
StyleUriParts SplitStyleUri(std::u16string_view token) {
  std::size_t start = 4;               // after "url("
  std::size_t end = token.size() - 1;  // at ")"
  while (start < end && IsStyleWhitespace(token[start])) ++start;
  while (end > start && IsStyleWhitespace(token[end - 1])) --end;
  if (start < end && (token[start] == u'"' || token[start] == u'\'') && end - start >= 2 &&
      token[end - 1] == token[start]) {
    ++start;
    --end;
  }
  return {start, end};
}

// Only text is folded, so lowerAscii must already be in lower case.
bool EqualsStyleNameNoCase(std::u16string_view text, std::u16string_view lowerAscii) {
  if (text.size() != lowerAscii.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char16_t c = text[i];
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
    if (c != lowerAscii[i]) return false;
  }
  return true;
}

std::u16string_view TrimStyleBlanks(std::u16string_view text) {
  while (!text.empty() && IsStyleWhitespace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsStyleWhitespace(text.back())) text.remove_suffix(1);
  return text;
}

// Stops at the first character that is neither digit nor point; without digits the value stays 0.
double ParseStyleNumber(std::u16string_view digits) {
  char buffer[64];
  std::size_t n = 0;
  for (char16_t c : digits) {
    if (n == sizeof buffer || !(IsStyleDigit(c) || c == u'.')) break;
    buffer[n++] = static_cast<char>(c);
  }
  double value = 0;
  std::from_chars(buffer, buffer + n, value);
  return value;
}
