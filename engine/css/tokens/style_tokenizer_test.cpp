/*
 * Checks the tokenizer in two ways. A table of inputs is compared token by token, type and text,
 * through the Tokenize helper. A second test runs short and cut-off texts through the tokenizer
 * directly and checks only that the spans join up from the first character to the last, whatever
 * their types.
 */
#include "engine/css/tokens/style_tokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/css/parsing/style_test_support.h"

namespace {

using T = StyleTokenType;

// Serves for both sides of the comparison: in the table the text points at a literal, in a result
// at the caller's storage.
struct Expected {
  T type;
  std::u16string_view text;
};

// storage must be empty on entry, since token i is matched with string i, and must outlive the
// result, whose views point into it.
std::vector<Expected> Tokenize(std::u16string_view text, std::vector<std::u16string>& storage) {
  std::vector<Expected> out;
  StyleTokenizer tokenizer(text);
  StyleTokenSpan span;
  while (tokenizer.Next(span)) {
    storage.emplace_back(text.substr(span.start, span.length));
    out.push_back({span.type, {}});
  }
  // The views are set only once all strings are in: a growing vector moves its strings, and short
  // ones keep their characters inside themselves, so earlier views would dangle.
  for (std::size_t i = 0; i < out.size(); ++i) out[i].text = storage[i];
  return out;
}

struct TokenCase {
  std::u16string_view input;
  std::vector<Expected> tokens;
};

// GoogleTest finds this by argument-dependent lookup and uses it to show the parameter.
void PrintTo(const TokenCase& c, std::ostream* os) { *os << Visible(c.input); }

class StyleTokenizerTest : public testing::TestWithParam<TokenCase> {};

TEST_P(StyleTokenizerTest, SplitsIntoExpectedTokens) {
  const TokenCase& c = GetParam();
  std::vector<std::u16string> storage;
  // Only saves reallocations; a case with more than 64 tokens would still work, because Tokenize
  // sets its views last.
  storage.reserve(64);
  const std::vector<Expected> tokens = Tokenize(c.input, storage);
  // Stops the case here on a mismatch, as the loop below indexes both lists with one counter.
  ASSERT_EQ(tokens.size(), c.tokens.size()) << pl::ToUtf8(c.input);
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    EXPECT_EQ(tokens[i].type, c.tokens[i].type) << pl::ToUtf8(c.input) << " token " << i;
    EXPECT_EQ(pl::ToUtf8(tokens[i].text), pl::ToUtf8(c.tokens[i].text)) << pl::ToUtf8(c.input) << " token " << i;
  }
}

// Some results follow from what came before. In the cut string case the quote after "b" opens a
// new string, so the double quotes are its content and it runs to the end of the text. For an
// unclosed quote after "url(" the address is refused, leaving a function token and a string token.
// In "1." the dot has no digit after it and stands alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, StyleTokenizerTest,
    testing::Values(
        TokenCase{u"a{color:red}",
                  {{T::kIdent, u"a"},
                   {T::kOpenBrace, u"{"},
                   {T::kIdent, u"color"},
                   {T::kColon, u":"},
                   {T::kIdent, u"red"},
                   {T::kCloseBrace, u"}"}}},
        // Signs before numbers are delimiters; before names they are part of the name.
        TokenCase{u"-5px -moz-box +.5em 10% 3",
                  {{T::kDelim, u"-"},
                   {T::kDimension, u"5px"},
                   {T::kWhitespace, u" "},
                   {T::kIdent, u"-moz-box"},
                   {T::kWhitespace, u" "},
                   {T::kDelim, u"+"},
                   {T::kDimension, u".5em"},
                   {T::kWhitespace, u" "},
                   {T::kPercentage, u"10%"},
                   {T::kWhitespace, u" "},
                   {T::kNumber, u"3"}}},
        TokenCase{u"10+5", {{T::kNumber, u"10"}, {T::kDelim, u"+"}, {T::kNumber, u"5"}}},
        // Escapes stay inside identifiers, hashes and at-keywords.
        TokenCase{u".\\31 0col #a\\:b @\\69mport",
                  {{T::kDelim, u"."},
                   {T::kIdent, u"\\31 0col"},
                   {T::kWhitespace, u" "},
                   {T::kHash, u"#a\\:b"},
                   {T::kWhitespace, u" "},
                   {T::kAtKeyword, u"@\\69mport"}}},
        TokenCase{u"url( \"a b.css\" ) URL(x.png) url(a b)",
                  {{T::kUri, u"url( \"a b.css\" )"},
                   {T::kWhitespace, u" "},
                   {T::kUri, u"URL(x.png)"},
                   {T::kWhitespace, u" "},
                   {T::kFunction, u"url("},
                   {T::kIdent, u"a"},
                   {T::kWhitespace, u" "},
                   {T::kIdent, u"b"},
                   {T::kCloseParen, u")"}}},
        TokenCase{u"<!-- a --> -->",
                  {{T::kCdo, u"<!--"},
                   {T::kWhitespace, u" "},
                   {T::kIdent, u"a"},
                   {T::kWhitespace, u" "},
                   {T::kCdc, u"-->"},
                   {T::kWhitespace, u" "},
                   {T::kCdc, u"-->"}}},
        TokenCase{u"[a~=b|=c]",
                  {{T::kOpenBracket, u"["},
                   {T::kIdent, u"a"},
                   {T::kIncludes, u"~="},
                   {T::kIdent, u"b"},
                   {T::kDashMatch, u"|="},
                   {T::kIdent, u"c"},
                   {T::kCloseBracket, u"]"}}},
        // A line end cuts a string; an escaped one continues it.
        TokenCase{u"'a\nb' \"c\\\nd\"",
                  {{T::kBadString, u"'a"}, {T::kWhitespace, u"\n"}, {T::kIdent, u"b"}, {T::kString, u"' \"c\\\nd\""}}},
        // Unterminated string and comment run to the end of the text.
        TokenCase{u"x: \"open",
                  {{T::kIdent, u"x"}, {T::kColon, u":"}, {T::kWhitespace, u" "}, {T::kString, u"\"open"}}},
        TokenCase{u"a /* open", {{T::kIdent, u"a"}, {T::kWhitespace, u" "}, {T::kComment, u"/* open"}}},
        TokenCase{u"url(\"open", {{T::kFunction, u"url("}, {T::kString, u"\"open"}}},
        TokenCase{u"\\", {{T::kDelim, u"\\"}}},
        TokenCase{u"# @ 1. \u00e9t\u00e9",
                  {{T::kDelim, u"#"},
                   {T::kWhitespace, u" "},
                   {T::kDelim, u"@"},
                   {T::kWhitespace, u" "},
                   {T::kNumber, u"1"},
                   {T::kDelim, u"."},
                   {T::kWhitespace, u" "},
                   {T::kIdent, u"\u00e9t\u00e9"}}}));

TEST(StyleTokenizer, TokensCoverEveryCharacterOnce) {
  // Many of these stop partway through a construct, where a scan could run past the end or leave
  // characters over.
  const std::u16string texts[] = {u"",  u"a", u"\\", u"/*", u"/**/", u"'",   u"\"\\",           u"url(", u"url(a",
                                  u"@", u"#", u"-",  u"--", u"<!-",  u"1e3", u"a{b:c;d:e}\r\n", u"\0x"};
  for (const std::u16string& text : texts) {
    StyleTokenizer tokenizer(text);
    StyleTokenSpan span;
    std::size_t next = 0;
    while (tokenizer.Next(span)) {
      // A gap or an overlap between two spans shows up here.
      EXPECT_EQ(span.start, next);
      // An empty span would leave the position where it was, and the loop would not end.
      EXPECT_GT(span.length, 0u);
      next = span.start + span.length;
    }
    // Catches characters left over after the last token. For the empty text the loop body does not
    // run and both sides are 0.
    EXPECT_EQ(next, text.size()) << pl::ToUtf8(text);
  }
}

}  // namespace
