/*
 * Checks what parsed style values report about themselves and how much input the parser's entry
 * points consume. Single values, value lists, selector lists and imports are parsed from a stack
 * built over the text, and AtEnd then tells whether anything is left. Tests that need whole
 * declarations go through ParseInlineStyle and read the values by index or with the iterator.
 * Handles point into the parsed elements, so each test keeps the owning pointer alive while it
 * reads them.
 */
#include "engine/css/rules/style_value.h"

#include <gtest/gtest.h>

#include "engine/css/parsing/style_test_support.h"

namespace {

// One written value and what its handle must report. The text doubles as the expected Print
// result, while string holds the GetString result, which differs once escapes are resolved.
struct ValueCase {
  std::u16string_view text;
  int type;
  int unit;
  double number;
  const char* string;  // GetString
};

// GoogleTest finds this overload by argument type and uses it to show the case in failure
// messages.
void PrintTo(const ValueCase& c, std::ostream* os) { *os << Visible(c.text); }

class StyleValueTest : public testing::TestWithParam<ValueCase> {};

TEST_P(StyleValueTest, TypeUnitNumberAndString) {
  const ValueCase& c = GetParam();
  StyleParser::UnderConstructionStack stack{std::u16string(c.text)};
  std::unique_ptr<StyleValue> value;
  ASSERT_TRUE(StyleParser::ParseValue(stack, value));
  // The whole text must form a single value; a sign or unit split off as a second value would
  // leave input behind.
  EXPECT_TRUE(StyleParser::AtEnd(stack));
  const StyleValueRef ref(value.get());
  EXPECT_EQ(ref.GetType(), c.type);
  EXPECT_EQ(ref.GetUnit(), c.unit);
  EXPECT_DOUBLE_EQ(ref.GetNumber(), c.number);
  CString text;
  ref.GetString(text);
  EXPECT_EQ(U8(text.View()), c.string);
  // Print must give back the source unchanged, so the row written with \41 prints the escape
  // although GetString returns Arial.
  ref.Print(text);
  EXPECT_EQ(U8(text.View()), U8(c.text));
}

// Points worth knowing in the rows: keywords match in any case but keep their spelling (Bold),
// 90deg is a length without a unit code, and a hash reports the identifier type. In \41 rial the
// space ends the hex escape and is swallowed. rect() reports STYLE_VALUE_OTHER, unlike rgb(), and
// GetRectValues depends on that.
INSTANTIATE_TEST_SUITE_P(
    Cases, StyleValueTest,
    testing::Values(ValueCase{u"12px", STYLE_VALUE_LENGTH, STYLE_UNIT_PX, 12, "12px"},
                    ValueCase{u"-5px", STYLE_VALUE_LENGTH, STYLE_UNIT_PX, -5, "-5px"},
                    ValueCase{u"+.5EM", STYLE_VALUE_LENGTH, STYLE_UNIT_EM, 0.5, "+.5EM"},
                    ValueCase{u"2.54cm", STYLE_VALUE_LENGTH, STYLE_UNIT_CM, 2.54, "2.54cm"},
                    ValueCase{u"90deg", STYLE_VALUE_LENGTH, STYLE_UNIT_NONE, 90, "90deg"},
                    ValueCase{u"-3", STYLE_VALUE_NUMBER, STYLE_UNIT_NONE, -3, "-3"},
                    ValueCase{u"150%", STYLE_VALUE_PERCENTAGE, STYLE_UNIT_NONE, 150, "150%"},
                    ValueCase{u"Bold", STYLE_KW_BOLD, STYLE_UNIT_NONE, 0, "Bold"},
                    ValueCase{u"auto", STYLE_KW_AUTO, STYLE_UNIT_NONE, 0, "auto"},
                    ValueCase{u"Arial", STYLE_VALUE_IDENT, STYLE_UNIT_NONE, 0, "Arial"},
                    ValueCase{u"\\41 rial", STYLE_VALUE_IDENT, STYLE_UNIT_NONE, 0, "Arial"},
                    ValueCase{u"#FF0000", STYLE_VALUE_IDENT, STYLE_UNIT_NONE, 0, "#FF0000"},
                    ValueCase{u"rgb(255, 0, 0)", STYLE_VALUE_FUNCTION, STYLE_UNIT_NONE, 0, "rgb(255, 0, 0)"},
                    ValueCase{u"rect(0 auto auto 10px)", STYLE_VALUE_OTHER, STYLE_UNIT_NONE, 0,
                              "rect(0 auto auto 10px)"},
                    ValueCase{u"\"Times\\\nNew\"", STYLE_VALUE_STRING, STYLE_UNIT_NONE, 0, "\"Times\\\nNew\""},
                    ValueCase{u"url( 'a b.gif' )", STYLE_VALUE_URL, STYLE_UNIT_NONE, 0, "url( 'a b.gif' )"},
                    ValueCase{u"/", STYLE_VALUE_SLASH, STYLE_UNIT_NONE, 0, "/"},
                    ValueCase{u",", STYLE_VALUE_COMMA, STYLE_UNIT_NONE, 0, ","}));

TEST(StyleValue, ParseValueFailsOnNonValues) {
  // A sign must touch its number, so "- 5px" is no value, and a line break inside quotes spoils
  // the string.
  for (std::u16string text : {u"", u"  ", u":", u"{", u"!important", u"- 5px", u"'a\n'"}) {
    StyleParser::UnderConstructionStack stack(text);
    std::unique_ptr<StyleValue> value;
    EXPECT_FALSE(StyleParser::ParseValue(stack, value)) << U8(text);
  }
}

TEST(StyleValue, RawStrings) {
  // The four values cover an escaped quote, a quoted address, an escaped closing parenthesis that
  // must not end the url(), and a string closed by the end of the input.
  std::unique_ptr<DeclarationList> list = ParseInlineStyle(u"a: \"x\\\"y\" url( \"q.gif\" ) url(r\\29.gif) 'open");
  const Declaration& d = *list->GetDeclaration(0);
  const char* expected[] = {"x\"y", "q.gif", "r).gif", "open"};
  CString text;
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(d.GetValue(i).GetRawString(text));
    EXPECT_EQ(U8(text.View()), expected[i]);
  }
  EXPECT_FALSE(StyleValueRef().GetRawString(text));
}

TEST(StyleValue, URLsResolveAgainstTheBaseOrTheDocument) {
  std::unique_ptr<DeclarationList> list = ParseInlineStyle(u"a: url(../img/a.gif) url(http://h/x.png) 'b.gif'");
  const Declaration& d = *list->GetDeclaration(0);
  CString url;
  // The base's file name is dropped, leaving the css folder, and ../ climbs from there to site.
  // The document path below reaches the same address from its dir folder.
  EXPECT_TRUE(d.GetValue(0).GetURL(url, CString(u"file:///C|/site/css/main.css"), CString()));
  EXPECT_EQ(U8(url.View()), "file:///C|/site/img/a.gif");
  EXPECT_TRUE(d.GetValue(0).GetURL(url, CString(), CString(u"C:\\site\\dir\\page.htm")));
  EXPECT_EQ(U8(url.View()), "file:///C|/site/img/a.gif");
  EXPECT_TRUE(d.GetValue(1).GetURL(url, CString(u"file:///C|/site/css/main.css"), CString()));
  EXPECT_EQ(U8(url.View()), "http://h/x.png");
  // A quoted string is not an address here, although GetRawString accepts it; the result of the
  // previous call must also be cleared.
  EXPECT_FALSE(d.GetValue(2).GetURL(url, CString(u"file:///C|/site/"), CString()));
  EXPECT_TRUE(url.IsEmpty());
}

TEST(StyleValue, FontShorthandKeepsTheSlashAsAValue) {
  std::unique_ptr<DeclarationList> list = ParseInlineStyle(u"font: bold 12px/1.5 \"Trebuchet MS\", serif");
  StyleValueIterator it;
  std::vector<int> types;
  for (StyleValueRef v = it.Begin(*list->GetDeclaration(0)); v; v = it.Next()) types.push_back(v.GetType());
  // Slash and comma take up positions of their own, so 12px/1.5 yields three entries and the whole
  // declaration seven. Code that picks values by index has to count them.
  EXPECT_EQ(types, (std::vector<int>{STYLE_KW_BOLD, STYLE_VALUE_LENGTH, STYLE_VALUE_SLASH, STYLE_VALUE_NUMBER,
                                     STYLE_VALUE_STRING, STYLE_VALUE_COMMA, STYLE_VALUE_IDENT}));
}

TEST(StyleValueIterator, WalksDeclarationsAndPeeks) {
  std::unique_ptr<DeclarationList> list = ParseInlineStyle(u"color: red; junk; margin: 0 auto; x: #fff");
  StyleValueIterator it;
  StyleValueRef v = it.Begin(*list);
  ASSERT_TRUE(v);
  // red is the only value of its declaration, so the peek must cross into margin and find its 0.
  // The malformed junk between them gives no declaration.
  EXPECT_EQ(it.PeekNextType(), STYLE_VALUE_NUMBER);
  std::vector<std::string> seen;
  for (; v; v = it.Next()) {
    CString text;
    v.Print(text);
    CString property;
    it.CurrentDeclaration()->GetPropertyText(property);
    seen.push_back(U8(property.View()) + "=" + U8(text.View()));
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"color=red", "margin=0", "margin=auto", "x=#fff"}));
  // Once the walk has ended, peeking and stepping must keep giving nothing.
  EXPECT_EQ(it.PeekNextType(), 0);
  EXPECT_FALSE(it.Next());

  std::unique_ptr<DeclarationList> empty = ParseInlineStyle(u"a: 1");
  // Removing the sole declaration gives a list of length zero, where Begin has no first
  // declaration to read.
  empty->RemoveAt(0);
  EXPECT_FALSE(it.Begin(*empty));
}

TEST(StyleValue, LengthsConvert) {
  // Font-relative rows use the default 16 pixels: 2ex is 2 * 16 / 2 = 16. The last rows expect 0:
  // a percentage is no length, em cannot be a target unit, and deg has no unit code to convert
  // from.
  struct Case {
    std::u16string_view text;
    int unit;
    double expected;
  } cases[] = {{u"1in", STYLE_UNIT_PX, 96},          {u"72pt", STYLE_UNIT_IN, 1},
               {u"2.54cm", STYLE_UNIT_MM, 25.4},     {u"1pc", STYLE_UNIT_PT, 12},
               {u"12", STYLE_UNIT_PX, 12},           {u"2em", STYLE_UNIT_PX, 32},
               {u"2ex", STYLE_UNIT_HORZ_PIXELS, 16}, {u"-1in", STYLE_UNIT_VERT_PIXELS, -96},
               {u"50%", STYLE_UNIT_PX, 0},           {u"2em", STYLE_UNIT_EM, 0},
               {u"90deg", STYLE_UNIT_PX, 0}};
  for (const Case& c : cases) {
    StyleParser::UnderConstructionStack stack{std::u16string(c.text)};
    std::unique_ptr<StyleValue> value;
    ASSERT_TRUE(StyleParser::ParseValue(stack, value));
    EXPECT_NEAR(StyleValueRef(value.get()).GetLength(c.unit), c.expected, 1e-9) << U8(c.text);
  }
}

TEST(StyleValue, ClipRectangle) {
  // The repeated property stays as three separate declarations, read by index below.
  std::unique_ptr<DeclarationList> list =
      ParseInlineStyle(u"clip: rect(0px, auto, auto, 1in); clip: rect(1px 2px); clip: rect(1px 2px 3px 4px)");
  RECT rect{};
  int edges = 0;
  ASSERT_TRUE(list->GetDeclaration(0)->GetValue(0).GetRect(STYLE_UNIT_PX, rect, edges));
  // The fourth argument is the left side, and 1in is 96 pixels.
  EXPECT_EQ(rect.left, 96);
  EXPECT_EQ(rect.top, 0);
  EXPECT_EQ(edges, 2 | 4);
  // Two sides are not enough for a rectangle.
  EXPECT_FALSE(list->GetDeclaration(1)->GetValue(0).GetRect(STYLE_UNIT_PX, rect, edges));
  ASSERT_TRUE(list->GetDeclaration(2)->GetValue(0).GetRect(STYLE_UNIT_PX, rect, edges));
  EXPECT_EQ((std::vector<LONG>{rect.left, rect.top, rect.right, rect.bottom}), (std::vector<LONG>{4, 1, 2, 3}));
  // The flags of the first call must not linger in the reused variable.
  EXPECT_EQ(edges, 0);

  StyleValueIterator values;
  int count = 0;
  // The function holds seven arguments with its commas, but four are counted, and the walk steps
  // from 0px directly to auto.
  ASSERT_TRUE(list->GetDeclaration(0)->GetValue(0).GetRectValues(values, count));
  EXPECT_EQ(count, 4);
  EXPECT_EQ(values.Current().GetType(), STYLE_VALUE_LENGTH);
  EXPECT_EQ(values.Next().GetKeyword(), STYLE_KW_AUTO);
}

TEST(StyleParser, ValueListsAndWhatRemains) {
  // A list ends before the first thing that is no value. In url(a)b) the address closes at the
  // first parenthesis, b is the second value and the last parenthesis remains. Empty text fails
  // even though nothing is left to read.
  struct Case {
    std::u16string_view text;
    int values;  // 0: the parse fails
    bool atEnd;
  } cases[] = {
      {u"1px solid red", 3, true}, {u"a, b / c", 5, true}, {u"url(a)b)", 2, false}, {u"url(images/a%20b.gif)", 1, true},
      {u"12 ;", 1, false},         {u"", 0, true},         {u"{", 0, false}};
  for (const Case& c : cases) {
    StyleParser::UnderConstructionStack stack{std::u16string(c.text)};
    std::unique_ptr<StyleValueList> list;
    EXPECT_EQ(StyleParser::ParseValueList(stack, list), c.values > 0) << U8(c.text);
    if (list) {
      EXPECT_EQ(list->GetCount(), c.values) << U8(c.text);
    }
    EXPECT_EQ(StyleParser::AtEnd(stack), c.atEnd) << U8(c.text);
  }
}

// A trailing comma or a combinator lacking a selector on either side fails the whole list instead
// of returning the part that parsed. An opening brace simply ends it, as "p {" shows.
TEST(StyleParser, SelectorListsAndWhatRemains) {
  struct Case {
    std::u16string_view text;
    int selectors;  // 0: the parse fails
    bool atEnd;
  } cases[] = {{u".note", 1, true}, {u" p.note , h1 > em:hover ", 2, true},
               {u"p {", 1, false},  {u"p,", 0, false},
               {u"> p", 0, false},  {u"p >", 0, false},
               {u"", 0, true}};
  for (const Case& c : cases) {
    StyleParser::UnderConstructionStack stack{std::u16string(c.text)};
    std::unique_ptr<SelectorList> list;
    EXPECT_EQ(StyleParser::ParseSelectorList(stack, list), c.selectors > 0) << U8(c.text);
    if (list) {
      EXPECT_EQ(list->GetCount(), c.selectors) << U8(c.text);
    }
    EXPECT_EQ(StyleParser::AtEnd(stack), c.atEnd) << U8(c.text);
  }
}

// before and after hold the quotes and spaces between the parentheses and the address, so the
// first case can be rebuilt as url( "new.css" ) in its original style. The quotes of a plain
// string import are not reported, and both parts stay empty.
TEST(StyleImportRule, URLParts) {
  struct Case {
    std::u16string_view import;
    const char* url;
    const char* before;
    const char* after;
  } cases[] = {{u"@import url( \"a.css\" );", "a.css", " \"", "\" "},
               {u"@import \"a.css\";", "a.css", "", ""},
               {u"@import url(b.css) print;", "b.css", "", ""},
               {u"@import 'c d.css'", "c d.css", "", ""}};
  for (const Case& c : cases) {
    StyleParser::UnderConstructionStack stack{std::u16string(c.import)};
    std::unique_ptr<StyleImportRule> rule;
    ASSERT_TRUE(StyleParser::ParseImport(stack, rule)) << U8(c.import);
    CString url;
    CString before;
    CString after;
    rule->GetURLParts(url, before, after);
    EXPECT_EQ(U8(url.View()), c.url);
    EXPECT_EQ(U8(before.View()), c.before);
    EXPECT_EQ(U8(after.View()), c.after);
    // The link rewriter rebuilds the url() from the parts.
    ASSERT_TRUE(rule->SetURLText(CString(u"url(") + before + CString(u"new.css") + after + CString(u")")));
    // Reading again shows that the replaced text was parsed anew, also where a plain string became
    // a url().
    rule->GetURLParts(url, before, after);
    EXPECT_EQ(U8(url.View()), "new.css");
  }
}

}  // namespace
