/*
 * Cuts a style text into consecutive spans. Next picks a branch from the character at pos_ and a
 * few after it, and the Scan methods answer the index just past what they read. They change no
 * state: only Next moves pos_, to the end of the span it reports. No text is refused, since a
 * character that fits no rule becomes a delimiter of its own. The two functions at the end take
 * whole texts, one reading tokens, the other counting back from the last character.
 */
#include "engine/css/tokens/style_tokenizer.h"

#include "engine/css/tokens/style_text.h"

namespace {

bool IsUrlChar(char16_t c) {
  // Unquoted url() characters: printable ASCII other than quotes, parentheses,
  // backslash and blanks, plus everything beyond ASCII.
  if (c >= 0x80) return true;
  if (c <= u' ' || c == 0x7F) return false;
  return c != u'"' && c != u'\'' && c != u'(' && c != u')' && c != u'\\';
}

}  // namespace

// ScanEscape counts on this test: it reads the character after the backslash without a bound
// check.
bool StyleTokenizer::IsValidEscape(std::size_t pos) const {
  return At(pos) == u'\\' && pos + 1 < text_.size() && !IsStyleNewline(text_[pos + 1]);
}

bool StyleTokenizer::IsNameChar(std::size_t pos) const {
  return pos < text_.size() && (IsStyleNameChar(text_[pos]) || IsValidEscape(pos));
}

bool StyleTokenizer::StartsIdent(std::size_t pos) const {
  if (pos >= text_.size()) return false;
  // "--" and a name: a custom property's name.
  if (text_[pos] == u'-' && pos + 1 < text_.size() && text_[pos + 1] == u'-') return IsNameChar(pos + 2);
  // One hyphen may lead a name: "-a" starts one, "-5" does not, and "--" at the end of the text
  // becomes two delimiters.
  if (text_[pos] == u'-') ++pos;
  if (pos >= text_.size()) return false;
  return IsStyleNameStart(text_[pos]) || IsValidEscape(pos);
}

std::size_t StyleTokenizer::ScanEscape(std::size_t pos) const {
  // pos is at the backslash of a valid escape.
  ++pos;
  // Takes one UTF-16 unit. The second half of a surrogate pair is above 0x80, so the caller's loop
  // takes it as a plain character.
  if (!IsStyleHexDigit(text_[pos])) return pos + 1;
  std::size_t end = pos;
  while (end < text_.size() && end - pos < 6 && IsStyleHexDigit(text_[end])) ++end;
  // The blank ends the digits and belongs to the escape: in "\31 0col" this answers 4, and
  // ScanName goes on through "0col" to 8.
  if (end < text_.size() && IsStyleWhitespace(text_[end])) {
    if (text_[end] == u'\r' && At(end + 1) == u'\n') ++end;
    ++end;
  }
  return end;
}

std::size_t StyleTokenizer::ScanName(std::size_t pos) const {
  while (pos < text_.size()) {
    if (IsStyleNameChar(text_[pos])) {
      ++pos;
    } else if (IsValidEscape(pos)) {
      pos = ScanEscape(pos);
    } else {
      break;
    }
  }
  return pos;
}

std::size_t StyleTokenizer::ScanComment(std::size_t pos) const {
  std::size_t close = text_.find(u"*/", pos + 2);
  return close == std::u16string_view::npos ? text_.size() : close + 2;
}

std::size_t StyleTokenizer::ScanString(std::size_t pos, bool& bad) const {
  const char16_t quote = text_[pos++];
  bad = false;
  while (pos < text_.size()) {
    const char16_t c = text_[pos];
    if (c == quote) return pos + 1;
    if (IsStyleNewline(c)) {
      bad = true;
      return pos;
    }
    // The escaped character is stepped over, so an escaped quote does not close the string. A
    // backslash that ends the text takes the single step below, which keeps the answer within the
    // text.
    if (c == u'\\' && pos + 1 < text_.size()) {
      // An escaped line end continues the string; CR LF counts as one.
      pos += (text_[pos + 1] == u'\r' && At(pos + 2) == u'\n') ? 3 : 2;
      continue;
    }
    ++pos;
  }
  return pos;
}

std::size_t StyleTokenizer::ScanNumber(std::size_t pos) const {
  while (pos < text_.size() && IsStyleDigit(text_[pos])) ++pos;
  // A dot counts only before a digit: "1." is a number and a delimiter. Exponents are not read, so
  // Next makes "1e3" a dimension with the unit "e3".
  if (At(pos) == u'.' && IsStyleDigit(At(pos + 1))) {
    ++pos;
    while (pos < text_.size() && IsStyleDigit(text_[pos])) ++pos;
  }
  return pos;
}

std::size_t StyleTokenizer::ScanUri(std::size_t pos) const {
  // pos is just after "url("; answers the end of the whole token, or 0 when
  // the text is not a well-formed url() (it is then a function).
  while (pos < text_.size() && IsStyleWhitespace(text_[pos])) ++pos;
  if (At(pos) == u'"' || At(pos) == u'\'') {
    bool bad = false;
    const std::size_t end = ScanString(pos, bad);
    // ScanString also answers the end of the text for an unclosed string, hence the look at the
    // last character. A lone quote would match itself, so the length must be at least 2.
    if (bad || end > text_.size() || text_[end - 1] != text_[pos] || end - pos < 2) return 0;
    pos = end;
  } else {
    while (pos < text_.size()) {
      if (IsUrlChar(text_[pos])) {
        ++pos;
      } else if (IsValidEscape(pos)) {
        pos = ScanEscape(pos);
      } else {
        break;
      }
    }
  }
  while (pos < text_.size() && IsStyleWhitespace(text_[pos])) ++pos;
  // In "url(a b)" the loop stops at the blank and this meets "b", so the answer is 0. A real end
  // lies past "url(" and cannot be 0.
  return At(pos) == u')' && pos < text_.size() ? pos + 1 : 0;
}

bool StyleTokenizer::Next(StyleTokenSpan& token) {
  if (pos_ >= text_.size()) return false;
  const std::size_t start = pos_;
  const char16_t c = text_[start];
  StyleTokenType type = StyleTokenType::kDelim;
  std::size_t end = start + 1;

  if (IsStyleWhitespace(c)) {
    while (end < text_.size() && IsStyleWhitespace(text_[end])) ++end;
    type = StyleTokenType::kWhitespace;
  } else if (c == u'/' && At(start + 1) == u'*') {
    end = ScanComment(start);
    type = StyleTokenType::kComment;
  } else if (c == u'"' || c == u'\'') {
    bool bad = false;
    end = ScanString(start, bad);
    type = bad ? StyleTokenType::kBadString : StyleTokenType::kString;
  } else if (IsStyleDigit(c) || (c == u'.' && IsStyleDigit(At(start + 1)))) {
    end = ScanNumber(start);
    type = StyleTokenType::kNumber;
    if (At(end) == u'%' && end < text_.size()) {
      ++end;
      type = StyleTokenType::kPercentage;
    } else if (StartsIdent(end)) {
      end = ScanName(end);
      type = StyleTokenType::kDimension;
    }
  } else if (c == u'<' && text_.substr(start, 4) == u"<!--") {
    end = start + 4;
    type = StyleTokenType::kCdo;
  } else if (c == u'-' && text_.substr(start, 3) == u"-->") {
    end = start + 3;
    type = StyleTokenType::kCdc;
  } else if (StartsIdent(start)) {
    end = ScanName(start);
    type = StyleTokenType::kIdent;
    if (At(end) == u'(' && end < text_.size()) {
      type = StyleTokenType::kFunction;
      // When ScanUri refuses, the token ends after the parenthesis and the next calls tokenize
      // what follows it.
      const std::size_t uriEnd = EqualsStyleNameNoCase(text_.substr(start, end - start), u"url") ? ScanUri(end + 1) : 0;
      if (uriEnd != 0) {
        end = uriEnd;
        type = StyleTokenType::kUri;
      } else {
        ++end;
      }
    }
  } else if (c == u'@' && StartsIdent(start + 1)) {
    end = ScanName(start + 1);
    type = StyleTokenType::kAtKeyword;
  } else if (c == u'#' && IsNameChar(start + 1)) {
    end = ScanName(start + 1);
    type = StyleTokenType::kHash;
  } else if ((c == u'~' || c == u'|') && At(start + 1) == u'=') {
    end = start + 2;
    type = c == u'~' ? StyleTokenType::kIncludes : StyleTokenType::kDashMatch;
  } else {
    switch (c) {
      case u':': type = StyleTokenType::kColon; break;
      case u';': type = StyleTokenType::kSemicolon; break;
      case u',': type = StyleTokenType::kComma; break;
      case u'{': type = StyleTokenType::kOpenBrace; break;
      case u'}': type = StyleTokenType::kCloseBrace; break;
      case u'(': type = StyleTokenType::kOpenParen; break;
      case u')': type = StyleTokenType::kCloseParen; break;
      case u'[': type = StyleTokenType::kOpenBracket; break;
      case u']': type = StyleTokenType::kCloseBracket; break;
      default: break;
    }
  }
  token.type = type;
  token.start = static_cast<std::uint32_t>(start);
  token.length = static_cast<std::uint32_t>(end - start);
  pos_ = end;
  return true;
}

std::u16string_view TrimStyleBlankTokens(std::u16string_view text) {
  StyleTokenizer tokenizer(text);
  StyleTokenSpan span{};
  std::size_t start = text.size();
  std::size_t end = 0;
  while (tokenizer.Next(span)) {
    if (span.type == StyleTokenType::kWhitespace) continue;
    // text.size() marks that no token was kept yet, as no span can start there. Comments are kept;
    // only whitespace tokens are trimmed.
    if (start == text.size()) start = span.start;
    end = span.start + span.length;
  }
  return start < end ? text.substr(start, end - start) : std::u16string_view();
}

// Counts up to six hex digits at the end, then the backslashes before them. An odd count means the
// last backslash opens an escape: "\31" gets a blank, while in "\\31" the second backslash is
// itself escaped and the digits are plain text. After "\1234567" the six digits counted follow a
// "1", not a backslash, so nothing is added: the escape was already full.
std::u16string KeepEscapeEndApart(std::u16string_view text) {
  std::u16string kept(text);
  std::size_t digits = 0;
  while (digits < 6 && digits < text.size() && IsStyleHexDigit(text[text.size() - 1 - digits])) ++digits;
  if (digits == 0) return kept;
  std::size_t slashes = 0;
  while (digits + slashes < text.size() && text[text.size() - 1 - digits - slashes] == u'\\') ++slashes;
  if (slashes % 2 == 1) kept += u' ';
  return kept;
}
