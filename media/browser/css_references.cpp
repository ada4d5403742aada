/*
 * Scans CSS text once from left to right and collects the addresses it names, without parsing
 * rules or declarations. One index is shared by the scanner and its readers: each reader takes it
 * by reference and leaves it behind what it consumed, so no text is looked at twice. Comments and
 * plain strings are consumed whole, which keeps addresses inside them out of the result.
 */
#include "media/browser/css_references.h"

namespace {

bool IsSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f'; }

char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

// The word must be given in lower case, since only the text is folded. The index may equal the
// text's length but not exceed it, or the unsigned subtraction would wrap.
bool StartsWithNoCase(std::u16string_view text, size_t at, std::u16string_view word) {
  if (text.size() - at < word.size()) return false;
  for (size_t i = 0; i < word.size(); ++i)
    if (Lower(text[at + i]) != word[i]) return false;
  return true;
}

size_t SkipSpaces(std::u16string_view css, size_t at) {
  while (at < css.size() && IsSpace(css[at])) ++at;
  return at;
}

// A quoted string from its opening quote; at moves past the closing one.
std::u16string ReadString(std::u16string_view css, size_t& at) {
  const char16_t quote = css[at++];
  std::u16string value;
  while (at < css.size() && css[at] != quote) {
    // The backslash is dropped and the character after it kept, so an escaped quote does not end
    // the string.
    if (css[at] == u'\\' && at + 1 < css.size()) ++at;
    value += css[at++];
  }
  // An unterminated string ends with the text, and then there is no closing quote to step over.
  if (at < css.size()) ++at;
  return value;
}

// A url( value from just past its parenthesis; at moves past the closing one.
std::u16string ReadUrl(std::u16string_view css, size_t& at) {
  at = SkipSpaces(css, at);
  std::u16string value;
  if (at < css.size() && (css[at] == u'"' || css[at] == u'\'')) {
    value = ReadString(css, at);
  } else {
    while (at < css.size() && css[at] != u')' && !IsSpace(css[at])) value += css[at++];
  }
  while (at < css.size() && css[at] != u')') ++at;
  if (at < css.size()) ++at;
  return value;
}

}  // namespace

CssReferences FindCssReferences(std::u16string_view css) {
  CssReferences found;
  size_t at = 0;
  while (at < css.size()) {
    if (css.substr(at, 2) == u"/*") {
      const size_t end = css.find(u"*/", at + 2);
      at = end == std::u16string_view::npos ? css.size() : end + 2;
    } else if (css[at] == u'"' || css[at] == u'\'') {
      // The value is dropped on purpose: content: "url(no.png)" names no picture.
      ReadString(css, at);
    } else if (StartsWithNoCase(css, at, u"@import")) {
      // Seven is the length of @import. For "@import url(a.css)" the index goes from 0 to 7, over
      // the space to 8, past the parenthesis to 12, and ReadUrl leaves it at 18. The url( is
      // consumed here, so the branch below cannot count it as a picture too.
      at = SkipSpaces(css, at + 7);
      std::u16string address;
      if (at < css.size() && (css[at] == u'"' || css[at] == u'\'')) {
        address = ReadString(css, at);
      } else if (StartsWithNoCase(css, at, u"url(")) {
        at += 4;
        address = ReadUrl(css, at);
      }
      if (!address.empty()) found.imports.push_back(address);
    } else if (StartsWithNoCase(css, at, u"url(")) {
      at += 4;
      std::u16string address = ReadUrl(css, at);
      // An empty url() names no file and is left out.
      if (!address.empty()) found.pictures.push_back(address);
    } else {
      ++at;
    }
  }
  return found;
}
