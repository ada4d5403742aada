/*
 * Runs of blanks are collapsed by one shared template that takes the blank test as a parameter,
 * while the two splitters walk a view of the text and copy out each piece. The range tests stop at
 * the first character that qualifies.
 */
#include "foundation/strings/whitespace_text.h"

#include "foundation/encodings/char_classify.h"

namespace {

bool IsSpaceTabOrBreak(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

template <typename IsBlank>
CString Collapse(std::u16string_view text, IsBlank isBlank) {
  std::u16string out;
  // A run shrinks to one space, so the output never outgrows the input.
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    if (!isBlank(text[i])) {
      out += text[i++];
      continue;
    }
    out += u' ';
    while (i < text.size() && isBlank(text[i])) ++i;
  }
  return CString(std::move(out));
}

// An item of a quoted comma list as written, without its enclosing quotes.
CString UnquoteItem(std::u16string_view item) {
  // The size test keeps a lone quote from counting as both the opening and the closing one.
  if (item.size() < 2 || item.front() != u'"' || item.back() != u'"') return CString(item);
  CString inner(item.substr(1, item.size() - 2));
  inner.Replace(u"\\\"", u"\"");
  return inner;
}

}  // namespace

void CollapseWhitespace(const CString& text, CString& out) { out = Collapse(text.View(), IsSpaceTabOrBreak); }

void CollapseBlankRuns(CString& text, int charSet) {
  // Collapse builds a separate string before the assignment, so the view of text stays valid while
  // it is read.
  text =
      Collapse(text.View(), [charSet](char16_t c) { return (ClassifyCharacter(c, charSet, false) & kCharBlank) != 0; });
}

void SplitWhitespaceTokens(const CString& text, CStringArray& tokens) {
  tokens.RemoveAll();
  const std::u16string_view view = text.View();
  for (size_t i = 0; i < view.size();) {
    while (i < view.size() && IsSpaceTabOrBreak(view[i])) ++i;
    const size_t start = i;
    while (i < view.size() && !IsSpaceTabOrBreak(view[i])) ++i;
    // Trailing white space leaves an empty stretch here, which is not a token.
    if (i > start) tokens.Add(CString(view.substr(start, i - start)));
  }
}

void SplitQuotedCommaList(const CString& text, CStringArray& items) {
  items.RemoveAll();
  const std::u16string_view view = text.View();
  bool quoted = false;
  size_t start = 0;
  for (size_t i = 0; i < view.size(); ++i) {
    if (view[i] == u'"' && (i == 0 || view[i - 1] != u'\\')) {
      quoted = !quoted;
    } else if (view[i] == u',' && !quoted) {
      items.Add(UnquoteItem(view.substr(start, i - start)));
      start = i + 1;
    }
  }
  // The last item has no comma after it and is added even when empty, so an empty text gives one
  // empty item and "a," gives two.
  items.Add(UnquoteItem(view.substr(start)));
}

bool HasNonASCIIChars(const CString& text) {
  for (char16_t c : text.View()) {
    if (c >= 128) return true;
  }
  return false;
}

bool HasHighLatin1Chars(const CString& text) {
  for (char16_t c : text.View()) {
    if (c >= 128 && c <= 255) return true;
  }
  return false;
}

bool HasWideChars(const CString& text) {
  for (char16_t c : text.View()) {
    if (c >= 256) return true;
  }
  return false;
}
