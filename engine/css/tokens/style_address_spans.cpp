/*
 * Finds the addresses in a style text by walking its tokens, and builds a copy with some of them
 * replaced. ReplaceStyleAddresses collects the spans first, then offers each address to the
 * callback and copies the text between the changed ones; StyleAddressForSpan fits a new address to
 * the quoting already there. Spans are offsets into the input, so they hold only while that text
 * stays as it was.
 */
#include "engine/css/tokens/style_address_spans.h"

#include "engine/css/tokens/style_text.h"
#include "engine/css/tokens/style_tokenizer.h"

namespace {

bool NeedsQuotesInUrl(char16_t c) {
  return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f' || c == u'"' || c == u'\'' || c == u'(' ||
         c == u')' || c == u'\\';
}

// Takes the quotes off a string token: "a.css" at offset 8 with length 7 gives start 9 and length
// 5.
StyleAddressSpan SpanOfQuoted(std::u16string_view view, std::uint32_t start, std::uint32_t length) {
  StyleAddressSpan span;
  span.quote = length > 0 ? view[start] : 0;
  span.start = static_cast<int>(start + 1);
  // An unterminated string at the end of the text has no closing quote.
  const bool closed = length >= 2 && view[start + length - 1] == span.quote;
  span.length = static_cast<int>(length) - (closed ? 2 : 1);
  return span;
}

}  // namespace

void FindStyleAddresses(const CString& text, std::vector<StyleAddressSpan>& out) {
  const std::u16string_view view = text.View();
  StyleTokenizer tokenizer(view);
  StyleTokenSpan token;
  bool afterImport = false;
  while (tokenizer.Next(token)) {
    const std::u16string_view written = view.substr(token.start, token.length);
    // Skipped before afterImport is reassigned, so blanks and comments may stand between @import
    // and its string.
    if (token.type == StyleTokenType::kWhitespace || token.type == StyleTokenType::kComment) continue;
    if (token.type == StyleTokenType::kUri) {
      const StyleUriParts parts = SplitStyleUri(written);
      StyleAddressSpan span;
      span.start = static_cast<int>(token.start + parts.contentStart);
      span.length = static_cast<int>(parts.contentEnd - parts.contentStart);
      const char16_t before = parts.contentStart > 0 ? written[parts.contentStart - 1] : 0;
      span.quote = before == u'"' || before == u'\'' ? before : 0;
      out.push_back(span);
    } else if (afterImport && token.type == StyleTokenType::kString) {
      out.push_back(SpanOfQuoted(view, token.start, token.length));
    }
    afterImport = token.type == StyleTokenType::kAtKeyword && EqualsStyleNameNoCase(written, u"@import");
  }
}

int ReplaceStyleAddresses(const CString& text, const StyleAddressAnswer& answer, CString& out) {
  std::vector<StyleAddressSpan> spans;
  FindStyleAddresses(text, spans);
  // out must be a different object from text, which is still read below.
  out.Empty();
  int from = 0;
  int changed = 0;
  for (StyleAddressSpan span : spans) {
    const std::u16string_view whole =
        text.View().substr(static_cast<size_t>(span.start), static_cast<size_t>(span.length));
    // Blanks inside quotes belong to the address, so only an unquoted one is trimmed; the span
    // shrinks with it, and the blanks are copied as ordinary text.
    const std::u16string_view trimmed = span.quote ? whole : TrimStyleBlanks(whole);
    span.start += static_cast<int>(trimmed.data() - whole.data());
    span.length = static_cast<int>(trimmed.size());
    CString replacement;
    bool stop = false;
    if (answer(CString(trimmed), replacement, stop)) {
      out += text.Mid(from, span.start - from);
      out += StyleAddressForSpan(span, replacement);
      from = span.start + span.length;
      ++changed;
    }
    // Tested after the replacement, so one answer can both change this address and end the offers.
    if (stop) break;
  }
  out += text.Mid(from);
  return changed;
}

CString StyleAddressForSpan(const StyleAddressSpan& span, const CString& address) {
  const std::u16string_view view = address.View();
  bool plain = true;
  for (const char16_t c : view) plain = plain && !NeedsQuotesInUrl(c);
  if (span.quote == 0 && plain) return address;
  const char16_t quote = span.quote ? span.quote : u'"';
  CString escaped;
  for (const char16_t c : view) {
    if (c == quote || c == u'\\') escaped += u'\\';
    if (c == u'\n') {
      // The blank ends the hex escape; without it a following letter such as b would be read as
      // another digit.
      escaped += u"\\a ";
      continue;
    }
    escaped += c;
  }
  // A quoted span lies between quotes that stay in the text, so only an unquoted one gets a new
  // pair.
  return span.quote ? escaped : CString(u"\"") + escaped + u"\"";
}
