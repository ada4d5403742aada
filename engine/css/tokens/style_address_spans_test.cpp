/*
 * Checks which addresses are found in a style text, with their quotes, and how a new address is
 * spelled for a quoted or an unquoted place.
 */
#include "engine/css/tokens/style_address_spans.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Cuts the addresses out of text by their spans, so that a wrong offset or length shows up as
// wrong text.
std::vector<std::u16string> Addresses(const CString& text, std::vector<char16_t>* quotes = nullptr) {
  std::vector<StyleAddressSpan> spans;
  FindStyleAddresses(text, spans);
  std::vector<std::u16string> found;
  for (const StyleAddressSpan& span : spans) {
    found.emplace_back(text.Mid(span.start, span.length).View());
    if (quotes) quotes->push_back(span.quote);
  }
  return found;
}

TEST(StyleAddressSpans, ImportsAndURLValuesInTheOrderOfTheTextButNotInComments) {
  const CString text =
      u"@import \"a.css\";\n@import url('b.css') screen;\n/* url(c.gif) */\np { background: url( d.gif ) }\n"
      u"q { list-style: url(\"e f.gif\") }";
  std::vector<char16_t> quotes;
  EXPECT_EQ(Addresses(text, &quotes), (std::vector<std::u16string>{u"a.css", u"b.css", u"d.gif", u"e f.gif"}));
  EXPECT_EQ(quotes, (std::vector<char16_t>{u'"', u'\'', 0, u'"'}));
  // A plain string counts as an address only after @import, so url( inside a content string yields
  // nothing.
  EXPECT_TRUE(Addresses(u"p { content: \"url(x.gif)\" }").empty());
}

TEST(StyleAddressSpans, ANewAddressIsQuotedOrEscapedAsItsPlaceNeeds) {
  const struct {
    char16_t quote;
    const char16_t* address;
    const char16_t* expected;
  } cases[] = {
      {0, u"b.gif", u"b.gif"},
      {0, u"my b.gif", u"\"my b.gif\""},
      {0, u"a(1).gif", u"\"a(1).gif\""},
      {u'"', u"say\"hi\".gif", u"say\\\"hi\\\".gif"},
      {u'\'', u"it's.gif", u"it\\'s.gif"},
  };
  for (const auto& c : cases) {
    // Only the quote is set, because the function does not read start or length.
    StyleAddressSpan span;
    span.quote = c.quote;
    EXPECT_EQ(StyleAddressForSpan(span, CString(c.address)), CString(c.expected)) << std::u16string(c.address).size();
  }
}

}  // namespace
