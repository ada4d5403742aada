/*
 * Tests that a parsed sheet prints back its exact text and that its model holds the expected
 * imports, rules, selectors and media. Two parameterized suites, one over fixture files and one
 * over short literals, parse a text, print it and compare a Shape of counts. The single tests
 * below them cover error records, deep nesting, token buffer reuse, the object model and class
 * names. Each test parses its own sheets and shares none with another.
 */
#include "engine/css/rules/style_sheet.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/css/parsing/style_test_support.h"
#include "platform/fs/test_files.h"

namespace {

// Binary mode keeps CR LF pairs as they are on Windows, which a byte comparison needs. A file that
// cannot be opened gives an empty string, so the caller has to check for that.
std::string ReadFixture(const std::string& name) {
  std::ifstream in(std::filesystem::path(pl::SourceDir()) / "engine/css/testdata" / name, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

struct Shape {
  int imports;
  int rules;
  std::vector<int> declarations;  // per top-level rule (-1: an @media block)
};

// Looks at top-level rules only: an @media block adds one entry of -1, whatever it contains. A
// style rule with an empty body has a declaration list and adds 0, so the two stay distinct.
Shape ShapeOf(const StyleSheet& sheet) {
  Shape shape{sheet.GetImportCount(), sheet.GetRuleCount(), {}};
  for (int i = 0; i < sheet.GetRuleCount(); ++i) {
    const Rule* rule = sheet.GetRule(i);
    shape.declarations.push_back(rule->GetDeclarations() ? rule->GetDeclarations()->GetCount() : -1);
  }
  return shape;
}

struct FixtureCase {
  const char* file;
  Shape shape;
};

// GoogleTest finds this overload by argument-dependent lookup and names the file in its messages.
// Without it the parameter would be shown as raw bytes.
void PrintTo(const FixtureCase& c, std::ostream* os) { *os << c.file; }

class StyleSheetFixtureTest : public testing::TestWithParam<FixtureCase> {};

TEST_P(StyleSheetFixtureTest, PrintsBackByteForByteAndModelsTheRules) {
  const std::string bytes = ReadFixture(GetParam().file);
  // Stops on a missing fixture, since an empty text would print back as an equal empty text and
  // pass the byte comparison.
  ASSERT_FALSE(bytes.empty()) << GetParam().file;
  ParsedSheet parsed = ParseSheetText(pl::FromUtf8(bytes));
  ASSERT_TRUE(parsed.sheet);
  CString printed;
  parsed.sheet->Print(printed);
  EXPECT_EQ(pl::ToUtf8(printed.View()), bytes);
  const Shape shape = ShapeOf(*parsed.sheet);
  EXPECT_EQ(shape.imports, GetParam().shape.imports);
  EXPECT_EQ(shape.rules, GetParam().shape.rules);
  EXPECT_EQ(shape.declarations, GetParam().shape.declarations);
}

// Each Shape reads imports, rules, then declarations per rule. For site.css that is 3 imports and
// 15 rules: 13 style rules with one to three declarations each, then two @media blocks.
INSTANTIATE_TEST_SUITE_P(
    Corpus, StyleSheetFixtureTest,
    testing::Values(FixtureCase{"site.css", {3, 15, {2, 3, 2, 1, 2, 1, 1, 1, 2, 1, 1, 1, 1, -1, -1}}},
                    FixtureCase{"legacy.css", {0, 5, {3, 3, 2, 1, 3}}}, FixtureCase{"crlf.css", {0, 2, {2, 1}}},
                    FixtureCase{"unclosed.css", {0, 2, {1, 0}}}, FixtureCase{"unclosed_block.css", {0, 1, {-1}}}));

// The view does not own its text. The cases point at string literals, which live as long as the
// program.
struct RoundTripCase {
  std::u16string_view text;
  Shape shape;
};

void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << Visible(c.text); }

class StyleSheetRoundTripTest : public testing::TestWithParam<RoundTripCase> {};

// Text and counts are checked separately because input that the model leaves out must still be
// printed.
TEST_P(StyleSheetRoundTripTest, PrintsBackIdentically) {
  const RoundTripCase& c = GetParam();
  ParsedSheet parsed = ParseSheetText(std::u16string(c.text));
  EXPECT_EQ(Printed(*parsed.sheet), U8(c.text));
  const Shape shape = ShapeOf(*parsed.sheet);
  EXPECT_EQ(shape.imports, c.shape.imports) << U8(c.text);
  EXPECT_EQ(shape.rules, c.shape.rules) << U8(c.text);
  EXPECT_EQ(shape.declarations, c.shape.declarations) << U8(c.text);
}

// Unusable input lowers the counts but not the text. In "p $ q { color: red } em { color: blue }"
// the bad selector costs its whole block and only em counts, giving {0, 1, {1}}. In "@unknown;
// @import url(a.css); p {}" the import comes too late and is not counted, giving {0, 1, {0}}. A
// string left open at the end still yields its declaration, while an open parenthesis does not.
INSTANTIATE_TEST_SUITE_P(
    Cases, StyleSheetRoundTripTest,
    testing::Values(RoundTripCase{u"", {0, 0, {}}}, RoundTripCase{u"  \n", {0, 0, {}}},
                    RoundTripCase{u"/* only a comment */", {0, 0, {}}},
                    RoundTripCase{u"<!-- p { color: red } -->", {0, 1, {1}}}, RoundTripCase{u"p{}", {0, 1, {0}}},
                    RoundTripCase{u"p { ; ; }", {0, 1, {0}}}, RoundTripCase{u"p { a: 1;; b: 2 }", {0, 1, {2}}},
                    RoundTripCase{u"p { color: red !important; margin: 0 ! IMPORTANT }", {0, 1, {2}}},
                    RoundTripCase{u"p { color }", {0, 1, {0}}}, RoundTripCase{u"p { color: }", {0, 1, {0}}},
                    RoundTripCase{u"p { : red }", {0, 1, {0}}},
                    RoundTripCase{u"p { color: red; { nested: block } width: 1px }", {0, 1, {1}}},
                    RoundTripCase{u"p $ q { color: red } em { color: blue }", {0, 1, {1}}},
                    RoundTripCase{u"} p { x: 1 }", {0, 1, {1}}},
                    RoundTripCase{u"@unknown foo { a { b: c } } p { x: 1 }", {0, 1, {1}}},
                    RoundTripCase{u"@unknown; @import url(a.css); p {}", {0, 1, {0}}},
                    RoundTripCase{u"@import url(a.css)", {1, 0, {}}}, RoundTripCase{u"@import ;", {0, 0, {}}},
                    RoundTripCase{u"@media print", {0, 0, {}}},
                    RoundTripCase{u"@media print { @media screen { p { x: 1 } } q { y: 2 } }", {0, 1, {-1}}},
                    // An open parenthesis holds the rest of the text, as in browsers.
                    RoundTripCase{u"p { background: url(a.gif } q { x: 1 }", {0, 1, {0}}},
                    RoundTripCase{u"p { font-family: \"open", {0, 1, {1}}},
                    RoundTripCase{u"p { x: f(((((((( }", {0, 1, {0}}},
                    RoundTripCase{u"p { x: f(1, g(2)) }", {0, 1, {1}}},
                    RoundTripCase{u"a[href], a[  ] { x: 1 }", {0, 0, {}}}));

// Errors are expected in the order of the text, with offsets counted in characters from its start.
// "color red" lacks its colon and starts at 4, after "p { ". The first line fills 0 to 14 and its
// newline 15, so the stray "}" is at 16.
TEST(StyleSheet, RecordsWhatItCouldNotUse) {
  ParsedSheet parsed = ParseSheetText(u"p { color red }\n} q, { x: 1 }\n@import url(a.css);");
  std::vector<StyleParseErrorCode> codes;
  for (const StyleParseError& error : parsed.errors) codes.push_back(error.code);
  EXPECT_EQ(codes, (std::vector<StyleParseErrorCode>{
                       StyleParseErrorCode::kInvalidDeclaration, StyleParseErrorCode::kStrayToken,
                       StyleParseErrorCode::kInvalidSelector, StyleParseErrorCode::kMisplacedImport}));
  EXPECT_EQ(parsed.errors[0].offset, 4);
  EXPECT_EQ(parsed.errors[1].offset, 16);
}

// One call level per open bracket could exhaust the stack at this depth. The open parentheses also
// swallow the q rule and the braces behind it, so the only rule is p.
TEST(StyleSheet, DeepNestingNeitherRecursesNorLosesText) {
  std::u16string text = u"p { x: ";
  text.append(50000, u'(');
  text += u" } q { y: 1 }";
  text.append(50000, u'{');
  ParsedSheet parsed = ParseSheetText(text);
  EXPECT_EQ(parsed.sheet->PrintText(), text);
  EXPECT_EQ(parsed.sheet->GetRuleCount(), 1);
}

// The rounds use the names pa, pb and pc, so the texts have equal length but different content,
// and characters left over from an earlier round would show up in the printed text.
TEST(StyleSheet, TokenBuffersAreReusedAndFreed) {
  for (int round = 0; round < 3; ++round) {
    std::u16string text;
    for (int i = 0; i < 600; ++i)
      text += u"p" + std::u16string(1, static_cast<char16_t>(u'a' + round)) + u" { x: 1 }\n";
    ParsedSheet parsed = ParseSheetText(text);
    EXPECT_EQ(parsed.sheet->GetRuleCount(), 600);
    EXPECT_EQ(parsed.sheet->PrintText(), text);
    parsed.sheet.reset();
    // The sheet is already released here, and the last round has to parse again after the buffers
    // were freed.
    if (round == 1) StyleTokenizerBuffers::Free();
  }
}

TEST(StyleSheet, ModelsSelectorsMediaAndImports) {
  ParsedSheet parsed = ParseSheetText(
      u"@import url(\"a.css\") print, Screen;\n"
      u"div#main > P.note.big:hover, .x { }\n"
      u"@media only screen, PRINT { .y { z: 1 } }");
  const StyleSheet& sheet = *parsed.sheet;
  ASSERT_EQ(sheet.GetImportCount(), 1);
  // The model lower-cases media names, so "Screen" is found as "screen".
  EXPECT_EQ(sheet.GetImport(0)->GetMediaList()->GetNames(), (std::vector<std::u16string>{u"print", u"screen"}));

  const SelectorList& selectors = *sheet.GetRule(0)->GetSelectors();
  ASSERT_EQ(selectors.GetCount(), 2);
  const Selector& first = *selectors.GetSelector(0);
  EXPECT_EQ(Printed(first), "div#main > P.note.big:hover");
  ASSERT_EQ(first.GetCount(), 2);
  EXPECT_EQ(first.GetAt(0)->GetElementName(), u"div");
  EXPECT_EQ(first.GetAt(0)->GetId(), u"main");
  // A combinator is stored with the part on its right: the ">" belongs to P, not to div.
  EXPECT_EQ(first.GetAt(1)->GetCombinator(), u'>');
  EXPECT_EQ(first.GetAt(1)->GetClasses(), (std::vector<std::u16string>{u"note", u"big"}));
  EXPECT_EQ(first.GetAt(1)->GetPseudoClasses(), (std::vector<std::u16string>{u"hover"}));
  CString name;
  // Starts as true so that the check below proves the call wrote it. The name found is the last
  // class of the last part, "big", not the id "main" or the pseudo-class "hover".
  bool isId = true;
  ASSERT_TRUE(first.GetSelectorName(name, isId));
  EXPECT_EQ(name, CString(u"big"));
  EXPECT_FALSE(isId);

  const auto& media = static_cast<const MediaRule&>(*sheet.GetRule(1));
  ASSERT_EQ(media.GetKind(), StyleElementKind::kMediaRule);
  // The second entry of the list, "PRINT", matches regardless of case, while aural is in neither
  // entry.
  EXPECT_TRUE(media.GetMediaList()->Matches(MediaContext{u"print", {}, nullptr}));
  EXPECT_FALSE(media.GetMediaList()->Matches(MediaContext{u"aural", {}, nullptr}));
  EXPECT_EQ(media.GetRuleCount(), 1);

  StyleSheet& editable = *parsed.sheet;
  EXPECT_FALSE(editable.GetMediaList());
  editable.SetMediaText(CString(u" Print , handheld"));
  ASSERT_TRUE(editable.GetMediaList());
  // Printing keeps the case and the inner space as written, and only the space at the front is
  // gone.
  EXPECT_EQ(Printed(*editable.GetMediaList()), "Print , handheld");
  EXPECT_TRUE(editable.GetMediaList()->Matches(MediaContext{u"HANDHELD", {}, nullptr}));
  editable.SetMediaText(CString());
  EXPECT_FALSE(editable.GetMediaList());

  std::vector<std::string> seen;
  // The callback is a plain function pointer, so the lambda cannot capture and reaches the vector
  // through data. The expected ".y" comes from inside the @media block.
  sheet.ForEachRuleSelector(
      [](const SelectorList& list, void* data) {
        static_cast<std::vector<std::string>*>(data)->push_back(Printed(list));
        return true;
      },
      &seen);
  EXPECT_EQ(seen, (std::vector<std::string>{"div#main > P.note.big:hover, .x", ".y"}));
}

// Only a rule whose whole selector is a single class has a class name. The escape in the second
// case reads as \31 followed by a space: hexadecimal 31 is the character "1" and the space ends
// the escape, so with "0col" the name is "10col".
TEST(StyleSheet, ClassNameOfRules) {
  struct Case {
    std::u16string_view rule;
    const char* className;  // null: none
  } cases[] = {{u".note {}", "note"},  {u".\\31 0col {}", "10col"}, {u"p.note {}", nullptr}, {u".a, .b {}", nullptr},
               {u".a .b {}", nullptr}, {u".a:hover {}", nullptr},   {u".a.b {}", nullptr},   {u"#a {}", nullptr}};
  for (const Case& c : cases) {
    ParsedSheet parsed = ParseSheetText(std::u16string(c.rule));
    CString name;
    const bool found = parsed.sheet->GetRule(0)->GetClassName(name);
    EXPECT_EQ(found, c.className != nullptr) << U8(c.rule);
    if (c.className) {
      EXPECT_EQ(U8(name.View()), c.className);
    }
  }
  // With a prefix, the name must continue after it: qvStyle3 passes, the bare qvStyle does not.
  // The prefix is compared with case, so QVSTYLE3 fails too.
  ParsedSheet parsed = ParseSheetText(u".qvStyle3 {} .qvStyle {} .other {}");
  const CString prefix(u"qvStyle");
  CString name;
  EXPECT_TRUE(parsed.sheet->GetRule(0)->GetClassName(name, &prefix));
  EXPECT_FALSE(parsed.sheet->GetRule(1)->GetClassName(name, &prefix));
  EXPECT_FALSE(parsed.sheet->GetRule(2)->GetClassName(name, &prefix));
  EXPECT_FALSE(IsAutoCreatedClassName(u".QVSTYLE3", u"qvStyle"));
  EXPECT_FALSE(IsAutoCreatedClassName(u".qvStyle3.b", u"qvStyle"));
}

}  // namespace
