/*
 * Recognises a span of server markup that begins exactly at a given index and copies it out whole.
 * Each scanner first cuts the text to a window, finds the end of its span inside it, and leaves
 * the copying and the answer to Take. ScanServerMarkupAt tries the registered blocks, then picks
 * one other scanner by the character at pos.
 */
#include "foundation/markup_lexing/server_markup_scan.h"

#include "foundation/markup_lexing/custom_tags.h"
#include "foundation/markup_lexing/hash_expression.h"
#include "foundation/markup_lexing/server_markup_delimiters.h"
#include "platform/base/strings/ascii_case.h"

namespace {

bool IsAsciiLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

bool StartsTagName(char16_t c) { return IsAsciiLetter(c) || c == u'@' || c > 127; }

bool ContinuesTagName(char16_t c) {
  return StartsTagName(c) || (c >= u'0' && c <= u'9') || c == u'-' || c == u'.' || c == u':' || c == u'_';
}

// The text a scanner may look at, or an empty view when pos is outside it.
std::u16string_view Window(std::u16string_view text, int pos, int limit) {
  // Only the end is cut off, so indices keep their meaning: pos 4 with limit 6 gives units 0 to 5,
  // and pos still points at the same character.
  const size_t end = limit < 0 || static_cast<size_t>(limit) > text.size() ? text.size() : static_cast<size_t>(limit);
  if (pos < 0 || static_cast<size_t>(pos) >= end) return {};
  return text.substr(0, end);
}

int Take(std::u16string_view text, CString& out, size_t from, size_t to) {
  out += text.substr(from, to - from);
  return static_cast<int>(to);
}

size_t FindNoCase(std::u16string_view text, std::u16string_view pattern, size_t from) {
  for (size_t i = from; i + pattern.size() <= text.size(); ++i) {
    if (DelimiterMatchesAt(text, i, pattern)) return i;
  }
  return std::u16string_view::npos;
}

}  // namespace

int ScanRegisteredMarkupAt(std::u16string_view text, CString& out, int pos, int limit) {
  const std::u16string_view window = Window(text, pos, limit);
  if (window.empty()) return -1;
  const ServerMarkupDelimiter* entry = ServerMarkupDelimiters().Match(window, pos, 1);
  if (!entry) return -1;
  // The search begins behind the start delimiter, so the two cannot share a character: in "<%> a
  // %>" the first "%" belongs to the start, and the block ends at the last ">".
  const size_t close = FindNoCase(window, entry->end.View(), pos + entry->start.GetLength());
  const size_t end = close == std::u16string_view::npos ? window.size() : close + entry->end.GetLength();
  return Take(window, out, pos, end);
}

int ExtractTagAt(std::u16string_view text, CString& out, int pos, int limit) {
  const std::u16string_view window = Window(text, pos, limit);
  if (window.empty() || window[pos] != u'<') return -1;
  size_t i = pos + 1;
  if (i >= window.size() || !StartsTagName(window[i])) return -1;
  while (i < window.size() && ContinuesTagName(window[i])) ++i;
  const std::u16string_view name = window.substr(pos + 1, i - pos - 1);
  bool contentParsed = true;
  if (!IsKnownCustomTag(name, contentParsed)) return -1;
  if (contentParsed) {
    // A quote is closed only by its own kind, and a ">" inside one is skipped: <x a="1>2"> ends at
    // the second ">". A quote left open takes the span to the end of the window.
    for (char16_t quote = 0; i < window.size(); ++i) {
      const char16_t c = window[i];
      if (quote) {
        if (c == quote) quote = 0;
      } else if (c == u'"' || c == u'\'') {
        quote = c;
      } else if (c == u'>') {
        return Take(window, out, pos, i + 1);
      }
    }
    return Take(window, out, pos, window.size());
  }
  for (size_t at = FindNoCase(window, u"</", i); at != std::u16string_view::npos;
       at = FindNoCase(window, u"</", at + 2)) {
    size_t k = 0;
    while (k < name.size() && at + 2 + k < window.size() && FoldAscii(window[at + 2 + k]) == FoldAscii(name[k])) ++k;
    const size_t after = at + 2 + k;
    // The name must end here as well: for a raw tag "rawtag", "</rawtags>" is passed over because
    // "s" continues the name, while "</RAWTAG >" ends the span at its ">". A name cut off right
    // behind its last letter by the limit also counts.
    if (k == name.size() && (after >= window.size() || !ContinuesTagName(window[after]))) {
      const size_t close = window.find(u'>', after);
      return Take(window, out, pos, close == std::u16string_view::npos ? window.size() : close + 1);
    }
  }
  return Take(window, out, pos, window.size());
}

int ScanHashExpression(const IServerMarkupScope* scope, std::u16string_view text, CString& out, int pos, int limit) {
  const std::u16string_view window = Window(text, pos, limit);
  if (window.empty() || window[pos] != u'#' || (scope && !scope->AllowsHashExpressions())) return -1;
  // The reader answers -1 past the window, which keeps the expression within the limit; as an int
  // it stays distinct from the character U+FFFF.
  const size_t end = HashExpressionEnd([window](size_t i) { return i < window.size() ? window[i] : -1; }, pos);
  if (end == static_cast<size_t>(-1)) return -1;
  return Take(window, out, pos, end);
}

int ScanServerMarkupAt(const IServerMarkupScope* scope, std::u16string_view text, CString& out, int pos, int limit) {
  const std::u16string_view window = Window(text, pos, limit);
  if (window.empty()) return -1;
  // Registered blocks go first because their start may also begin with "<" or "#". The window is
  // already cut at the limit, so the inner calls pass -1.
  if (int end = ScanRegisteredMarkupAt(window, out, pos, -1); end >= 0) return end;
  if (window[pos] == u'<') return ExtractTagAt(window, out, pos, -1);
  if (window[pos] == u'#') return ScanHashExpression(scope, window, out, pos, -1);
  return -1;
}
