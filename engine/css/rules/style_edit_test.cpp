/*
 * Applies single edits to parsed style sheets and inline declaration lists and compares the
 * printed result, character for character, with an expected text. The sheet cases form a table in
 * which each entry carries a function; the shared test body runs it on a freshly parsed sheet,
 * checks its result, then parses the printed text again and compares the two models. Small
 * factories build those functions, so new rules are parsed when the edit runs and not when the
 * table is made. The tests after the tables look at what a text before and after cannot show:
 * clones, back pointers, indexes and lookups.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/css/parsing/style_test_support.h"

namespace {

// Every declaration of a sheet, as "name:value" texts, rules in order.
std::vector<std::string> DeclarationsOf(const StyleSheet& sheet) {
  // Rules inside @media blocks are flattened into the same list, so the result shows the order of
  // the declarations but not which rule holds them.
  std::vector<std::string> out;
  auto add = [&out](const Rule& rule) {
    const DeclarationList* list = rule.GetDeclarations();
    for (int i = 0; list && i < list->GetCount(); ++i) out.push_back(Printed(*list->GetDeclaration(i)));
  };
  for (int i = 0; i < sheet.GetRuleCount(); ++i) {
    const Rule& rule = *sheet.GetRule(i);
    if (rule.GetKind() == StyleElementKind::kMediaRule) {
      const auto& media = static_cast<const MediaRule&>(rule);
      for (int j = 0; j < media.GetRuleCount(); ++j) add(*media.GetRule(j));
    } else {
      add(rule);
    }
  }
  return out;
}

// The rule is handed out while the stack it was parsed from ends with this function, so callers
// can edit with it without keeping the stack. What ParseImport returns is not looked at; the
// pointer starts as null and is passed on as it is left.
std::unique_ptr<StyleImportRule> ParseImportText(std::u16string text) {
  StyleParser::UnderConstructionStack stack(std::move(text));
  std::unique_ptr<StyleImportRule> rule;
  StyleParser::ParseImport(stack, rule);
  return rule;
}

// Needs a sheet whose first element in the rule list is a style rule with a block: neither the
// rule nor its declarations are checked for null.
DeclarationList& FirstBlock(StyleSheet& sheet) { return *sheet.GetRule(0)->GetDeclarations(); }

// The texts are views, so they must point at storage that lasts as long as the table, as the
// string literals here do. For a refused edit, with result false, after repeats before, which
// checks that nothing was changed.
struct SheetEdit {
  // Becomes the name of the test through the generator at the end of the table, so it must be
  // unique and made of letters, digits and underscores.
  const char* name;
  std::u16string_view before;
  std::function<bool(StyleSheet&)> edit;
  bool result;
  std::u16string_view after;
};

// GoogleTest finds this by argument-dependent lookup, so it must stand in the namespace of
// SheetEdit. Without it a failure would show the raw bytes of the struct.
void PrintTo(const SheetEdit& c, std::ostream* os) { *os << c.name; }

class StyleSheetEditTest : public testing::TestWithParam<SheetEdit> {};

TEST_P(StyleSheetEditTest, ProducesExpectedTextAndAConsistentModel) {
  const SheetEdit& c = GetParam();
  ParsedSheet parsed = ParseSheetText(std::u16string(c.before));
  EXPECT_EQ(c.edit(*parsed.sheet), c.result);
  EXPECT_EQ(Printed(*parsed.sheet), U8(c.after));
  // The edited model says what its text says.
  ParsedSheet reparsed = ParseSheetText(parsed.sheet->PrintText());
  EXPECT_EQ(DeclarationsOf(*parsed.sheet), DeclarationsOf(*reparsed.sheet));
  // The declaration lists are flattened, so the counts are needed to notice an import or an empty
  // rule that one model has and the other lacks. p{} adds no declaration and would otherwise go
  // unseen.
  EXPECT_EQ(parsed.sheet->GetImportCount(), reparsed.sheet->GetImportCount());
  EXPECT_EQ(parsed.sheet->GetRuleCount(), reparsed.sheet->GetRuleCount());
}

// Captures by value, because the function runs long after this call has returned. For the text
// that copies just the pointer, so it must be a literal or live as long.
auto Set(int property, const char16_t* text) {
  return [=](StyleSheet& sheet) { return FirstBlock(sheet).SetPropertyText(property, CString(text)); };
}
auto AppendImport(const char16_t* text) {
  return [=](StyleSheet& sheet) { return sheet.GetImports().AppendImport(ParseImportText(text)) >= 0; };
}
// The rule is parsed inside the function and not captured: std::function needs a callable that can
// be copied, which a captured unique_ptr would prevent, and the rule is moved into the sheet on
// use.
auto AppendRule(const char16_t* text) {
  return [=](StyleSheet& sheet) { return sheet.GetRules().Append(ParseRuleText(text)) >= 0; };
}
// Success is the very index asked for, so a rule that was put somewhere else would count as a
// failure.
auto InsertRule(int index, const char16_t* text) {
  return [=](StyleSheet& sheet) { return sheet.GetRules().Insert(index, ParseRuleText(text)) == index; };
}

// The expected texts fix how edits follow the layout around them. A new declaration takes over the
// gap of its neighbours and ends in a semicolon only if the last one did: "color: red;" on its own
// line is followed by "font-weight: bold;" on another, whereas "{ color: red }" becomes "{ color:
// red; font-weight: bold }". An empty text removes the property with all its duplicates. Setting
// the text a declaration already has returns false, so false means unchanged and not always
// invalid.
INSTANTIATE_TEST_SUITE_P(
    Cases, StyleSheetEditTest,
    testing::Values(
        SheetEdit{"AddToBlock", u"p {\n  color: red;\n}", Set(STYLE_PROP_FONT_WEIGHT, u"bold"), true,
                  u"p {\n  color: red;\n  font-weight: bold;\n}"},
        SheetEdit{"AddWithoutTrailingSeparator", u"p { color: red }", Set(STYLE_PROP_FONT_WEIGHT, u"bold"), true,
                  u"p { color: red; font-weight: bold }"},
        SheetEdit{"AddToEmptyBlock", u"p {}", Set(STYLE_PROP_COLOR, u"red"), true, u"p {color: red}"},
        SheetEdit{"AddToOpenBlock", u"p { color: red", Set(STYLE_PROP_MARGIN, u"0"), true,
                  u"p { color: red; margin: 0}"},
        SheetEdit{"ReplaceKeepsNameAndBlanks", u"p{color:red; margin: 0 !important}", Set(STYLE_PROP_COLOR, u"blue"),
                  true, u"p{color:blue; margin: 0 !important}"},
        SheetEdit{"ReplaceDropsOldPriority", u"p{margin: 0 !important}", Set(STYLE_PROP_MARGIN, u" 1px 2px "), true,
                  u"p{margin: 1px 2px}"},
        SheetEdit{"ReplaceWithPriority", u"p{margin: 0}", Set(STYLE_PROP_MARGIN, u"1px ! important"), true,
                  u"p{margin: 1px ! important}"},
        SheetEdit{"SameTextChangesNothing", u"p{color: red}", Set(STYLE_PROP_COLOR, u"red"), false, u"p{color: red}"},
        SheetEdit{"InvalidValueChangesNothing", u"p{color: red}", Set(STYLE_PROP_COLOR, u"a:b"), false,
                  u"p{color: red}"},
        SheetEdit{"UnnamedPropertyRefused", u"p{}", Set(56, u"1"), false, u"p{}"},
        SheetEdit{"RemoveMiddle", u"p { color: red; font-weight: bold; margin: 0 }", Set(STYLE_PROP_FONT_WEIGHT, u""),
                  true, u"p { color: red; margin: 0 }"},
        SheetEdit{"RemoveFirst", u"p {\n  color: red;\n  margin: 0;\n}", Set(STYLE_PROP_COLOR, u""), true,
                  u"p {\n  margin: 0;\n}"},
        SheetEdit{"RemoveOnly", u"p { color: red; }", Set(STYLE_PROP_COLOR, u""), true, u"p {  }"},
        SheetEdit{"RemoveAfterEmptyDeclaration", u"p{color: red;; margin: 0}", Set(STYLE_PROP_MARGIN, u""), true,
                  u"p{color: red;}"},
        SheetEdit{"RemoveEveryDuplicate", u"p{color: red; color: blue}", Set(STYLE_PROP_COLOR, u""), true, u"p{}"},
        SheetEdit{"RemoveAbsent", u"p{color: red}", Set(STYLE_PROP_MARGIN, u""), false, u"p{color: red}"},
        SheetEdit{"SetValueTextKeepsPriority", u"p{background: url(a.gif) no-repeat !important}",
                  [](StyleSheet& s) {
                    // The text set starts with a blank, yet one blank follows the colon in the
                    // result. The priority lies outside the values and stays, unlike with
                    // SetPropertyText, which replaces it along with the value.
                    return FirstBlock(s).GetDeclaration(0)->SetValueText(CString(u" url(\"b.gif\") no-repeat"));
                  },
                  true, u"p{background: url(\"b.gif\") no-repeat !important}"},
        SheetEdit{"SetValueTextRefusesNonValues", u"p{color: red}",
                  [](StyleSheet& s) { return FirstBlock(s).GetDeclaration(0)->SetValueText(CString(u" ")); }, false,
                  u"p{color: red}"},
        SheetEdit{"RemoveRule", u"a{}\n  b{}\n  c{}", [](StyleSheet& s) { return s.GetRules().RemoveAt(1); }, true,
                  u"a{}\n  c{}"},
        SheetEdit{"RemoveImport", u"@import url(a.css);\n@import url(b.css);\np{}",
                  [](StyleSheet& s) { return s.GetImports().RemoveAt(0); }, true, u"@import url(b.css);\np{}"},
        SheetEdit{"RemoveBadIndex", u"p{}", [](StyleSheet& s) { return s.GetRules().RemoveAt(1); }, false, u"p{}"},
        SheetEdit{"AppendImportToEmptySheet", u"", AppendImport(u"@import url(\"x.css\");\n"), true,
                  u"@import url(\"x.css\");"},
        SheetEdit{"AppendImportBeforeRules", u"p { x: 1 }", AppendImport(u"@import url(\"x.css\");\n"), true,
                  u"@import url(\"x.css\");\np { x: 1 }"},
        SheetEdit{"AppendImportAfterImports", u"@import url(a.css);\np{}", AppendImport(u"@import url(\"x.css\");"),
                  true, u"@import url(a.css);\n@import url(\"x.css\");\np{}"},
        SheetEdit{"AppendImportAfterCharset", u"@charset \"utf-8\";\np{}", AppendImport(u"@import url(\"x.css\");"),
                  true, u"@charset \"utf-8\";\n@import url(\"x.css\");\np{}"},
        SheetEdit{"AppendImportEndsOpenImport", u"@import url(a.css)", AppendImport(u"@import \"x.css\""), true,
                  u"@import url(a.css);\n@import \"x.css\";"},
        // Media text that a line end leaves inside a string would make the
        // sheet after it junk: refused as the setters refuse open texts.
        SheetEdit{"AppendImportWithAStringOpenBeforeALineEndRefused", u"p{x:1}",
                  AppendImport(u"@import url(n.css) \"scr\neen\";"), false, u"p{x:1}"},
        SheetEdit{"AppendImportWithAStringOpenAtItsEndRefused", u"p{x:1}", AppendImport(u"@import url(n.css) \"scr"),
                  false, u"p{x:1}"},
        // A hex escape takes one blank after it as its own end: the text set
        // keeps another to stand apart from what follows.
        SheetEdit{"SetValueTextEndingInAHexEscape", u"p{x: 1 !important}",
                  [](StyleSheet& s) { return FirstBlock(s).GetDeclaration(0)->SetValueText(CString(u"a\\0")); }, true,
                  u"p{x:a\\0  !important}"},
        SheetEdit{"SetSelectorTextEndingInAHexEscape", u"p { x: 1 }",
                  [](StyleSheet& s) { return s.GetRule(0)->SetSelectorText(CString(u".a\\0")); }, true,
                  u".a\\0  { x: 1 }"},
        SheetEdit{"SetPropertyTextEndingInAHexEscape", u"p{x: 1}", Set(STYLE_PROP_FONT_FAMILY, u"a\\0"), true,
                  u"p{x: 1; font-family: a\\0 }"},
        SheetEdit{"AppendRule", u"p{}\nq{}", AppendRule(u"r { y: 2 }"), true, u"p{}\nq{}\nr { y: 2 }"},
        SheetEdit{"AppendRuleClosesOpenBlock", u"p { x: 1", AppendRule(u"q {}"), true, u"p { x: 1}\nq {}"},
        // What is left open at the end is closed first, so that it cannot take in the new text.
        SheetEdit{"AppendRuleClosesOpenBrackets", u"p { x: a[1", AppendRule(u"q{}"), true, u"p { x: a[1]}\nq{}"},
        SheetEdit{"AppendRuleEndsOpenJunk", u"x \"open", AppendRule(u"q{}"), true, u"x \"open\";{}\nq{}"},
        SheetEdit{"AppendRuleEndsOpenComment", u"/* open", AppendRule(u"q{}"), true, u"/* open*/\nq{}"},
        SheetEdit{"AppendRuleBeforeTrailingText", u"p{} /* open", AppendRule(u"q{}"), true, u"p{}\nq{} /* open"},
        SheetEdit{"InsertRuleAfterFirst", u"a{}\n  b{}", InsertRule(1, u"x { y: 1 }"), true, u"a{}\nx { y: 1 }\n  b{}"},
        SheetEdit{"InsertRuleKeepsTheGapOfThePreviousRule", u"@import url(a.css);\n  a{}\n  b{} /* open",
                  InsertRule(1, u"x{}"), true, u"@import url(a.css);\n  a{}\n  x{}\n  b{} /* open"},
        SheetEdit{"InsertRuleFirst", u"/* c */ a{}", InsertRule(0, u"x{}"), true, u"/* c */ x{}\na{}"},
        SheetEdit{"InsertRuleAtTheEndAppends", u"a{}", InsertRule(1, u"x{}"), true, u"a{}\nx{}"},
        SheetEdit{"InsertRuleClosesItsOwnBlock", u"a{}\nb{}", InsertRule(1, u"x { y: \"1"), true,
                  u"a{}\nx { y: \"1\"}\nb{}"},
        SheetEdit{"InsertRuleBadIndex", u"a{}", InsertRule(2, u"x{}"), false, u"a{}"},
        SheetEdit{"InsertRuleIntoMedia", u"@media print { p{} q{} }",
                  [](StyleSheet& s) {
                    // Inserts through the block's own array, not the sheet's, so index 1 means
                    // between p and q of the block. The new rule gets the single blank that stands
                    // before p, not the line end used between rules of a sheet.
                    return static_cast<MediaRule*>(s.GetRule(0))->GetRules().Insert(1, ParseRuleText(u"x{}")) == 1;
                  },
                  true, u"@media print { p{} x{} q{} }"},
        SheetEdit{"AppendRuleIntoMedia", u"@media print { p{} }",
                  [](StyleSheet& s) {
                    // The new rule goes right behind the last rule of the block, so the blank
                    // before the closing brace stays where it was.
                    return static_cast<MediaRule*>(s.GetRule(0))->GetRules().Append(ParseRuleText(u"q{}")) >= 0;
                  },
                  true, u"@media print { p{} q{} }"},
        SheetEdit{"NoMediaInsideMedia", u"@media print { }",
                  [](StyleSheet& s) {
                    // The array of a block takes style rules but no further @media rule. The
                    // refusal shows as a negative index, and the printed block is unchanged.
                    return static_cast<MediaRule*>(s.GetRule(0))->GetRules().Append(ParseRuleText(u"@media x {}")) >= 0;
                  },
                  false, u"@media print { }"},
        SheetEdit{"NoRuleInImports", u"",
                  [](StyleSheet& s) { return s.GetImports().Append(ParseRuleText(u"p{}")) >= 0; }, false, u""},
        SheetEdit{"SetURLText", u"@import url( 'a.css' ) print;",
                  [](StyleSheet& s) { return s.GetImport(0)->SetURLText(CString(u"url( 'b.css' )")); }, true,
                  u"@import url( 'b.css' ) print;"},
        SheetEdit{"SetURLTextOnStringForm", u"@import \"a.css\"",
                  [](StyleSheet& s) { return s.GetImport(0)->SetURLText(CString(u"url(b.css)")); }, true,
                  u"@import url(b.css)"},
        SheetEdit{"SetURLTextRefusesOtherText", u"@import \"a.css\";",
                  [](StyleSheet& s) { return s.GetImport(0)->SetURLText(CString(u"b.css")); }, false,
                  u"@import \"a.css\";"},
        SheetEdit{"SetSelectorText", u"p.a, q { x: 1 }",
                  [](StyleSheet& s) { return s.GetRule(0)->SetSelectorText(CString(u" .b > em ")); }, true,
                  u".b > em { x: 1 }"},
        SheetEdit{"SetSelectorTextRefusesBadSelector", u"p { x: 1 }",
                  [](StyleSheet& s) { return s.GetRule(0)->SetSelectorText(CString(u"p $")); }, false, u"p { x: 1 }"},
        // A value left open at the end of a block that the model does not hold
        // would become a declaration once closed: the edit is refused.
        SheetEdit{"AddAfterOpenURLRefused", u"a{x:url(}", Set(STYLE_PROP_COLOR, u"red"), false, u"a{x:url(}"},
        SheetEdit{"AddAfterOpenFunctionRefused", u"a{x:f(1}", Set(STYLE_PROP_COLOR, u"red"), false, u"a{x:f(1}"},
        SheetEdit{"AddAfterOpenURLInOpenBlockRefused", u"a{x:url(", Set(STYLE_PROP_COLOR, u"red"), false, u"a{x:url("},
        SheetEdit{"AppendRuleAfterOpenURLRefused", u"a{x:url(}", AppendRule(u"q{}"), false, u"a{x:url(}"},
        SheetEdit{
            "AppendRuleAfterOpenURLInMediaRefused", u"@media print { a{x:url(}",
            [](StyleSheet&
                   s) { return static_cast<MediaRule*>(s.GetRule(0))->GetRules().Append(ParseRuleText(u"q{}")) >= 0; },
            false, u"@media print { a{x:url(}"},
        // What the model holds open is closed as it reads.
        SheetEdit{"AddAfterOpenString", u"a{x:\"open}", Set(STYLE_PROP_COLOR, u"red"), true,
                  u"a{x:\"open}\"; color: red}"},
        SheetEdit{"AddAfterOpenComment", u"a{x:1 /* open}", Set(STYLE_PROP_COLOR, u"red"), true,
                  u"a{x:1; color: red /* open}*/}"},
        SheetEdit{"AddBeforeOpenJunk", u"a{x:1; y", Set(STYLE_PROP_COLOR, u"red"), true, u"a{x:1; color: red; y}"},
        // An open @import the model does not hold stays none when a rule follows it.
        SheetEdit{"AppendRuleAfterOpenImport", u"@import url(", AppendRule(u"q{x:red}"), true,
                  u"@import url(){}\nq{x:red}"},
        SheetEdit{"AppendRuleAfterOpenImportString", u"@import \"a.css\" {", AppendRule(u"q{}"), true,
                  u"@import \"a.css\" {}\nq{}"},
        // A misplaced import stays without effect when the rule before it goes.
        SheetEdit{"RemoveRuleBeforeMisplacedImport", u"p{a:1}\n@import url(late.css);\nq{b:2}",
                  [](StyleSheet& s) { return s.GetRules().RemoveAt(0); }, true, u"{}\n@import url(late.css);\nq{b:2}"},
        SheetEdit{"RemoveRuleBeforeMisplacedEscapedImport", u"p{a:1}\n@\\69mport url(late.css);\nq{b:2}",
                  [](StyleSheet& s) { return s.GetRules().RemoveAt(0); }, true,
                  u"{}\n@\\69mport url(late.css);\nq{b:2}"},
        SheetEdit{"RemoveMediaBeforeMisplacedImport", u"@media print{p{}}\n@import \"m.css\";",
                  [](StyleSheet& s) { return s.GetRules().RemoveAt(0); }, true, u"{}\n@import \"m.css\";"},
        SheetEdit{"RemoveRuleAfterMisplacedImport", u"p{a:1}\n@import url(late.css);\nq{b:2}",
                  [](StyleSheet& s) { return s.GetRules().RemoveAt(1); }, true, u"p{a:1}\n@import url(late.css);\n"},
        // The setter replaces only what the model lists, and a refusal changes nothing.
        SheetEdit{"SetPropertyAfterUnlistedOpenValueRefused", u"p{x:1;color:url(", Set(STYLE_PROP_COLOR, u"red"), false,
                  u"p{x:1;color:url("},
        SheetEdit{"RefusedSetterLeavesTheText", u"a{color:f(}", Set(STYLE_PROP_COLOR, u"f(})"), false, u"a{color:f(}"},
        SheetEdit{"SetPropertyInOpenBlock", u"p{x:1;color:blue", Set(STYLE_PROP_COLOR, u"red"), true,
                  u"p{x:1;color:red"}),
    [](const testing::TestParamInfo<SheetEdit>& info) { return std::string(info.param.name); });

// Has no expected result: the setter's return value is not checked for these cases, only the text
// it leaves.
struct InlineEdit {
  std::u16string_view before;
  int property;
  std::u16string_view text;
  std::u16string_view after;
};

// These cases have no names of their own, so this text is what tells them apart in a failure.
// Visible is applied to both strings, while the property shows as its number.
void PrintTo(const InlineEdit& c, std::ostream* os) {
  *os << Visible(c.before) << " | " << c.property << "=" << Visible(c.text);
}

class InlineStyleEditTest : public testing::TestWithParam<InlineEdit> {};

TEST_P(InlineStyleEditTest, SetPropertyText) {
  const InlineEdit& c = GetParam();
  std::unique_ptr<DeclarationList> list = ParseInlineStyle(std::u16string(c.before));
  // ParseInlineStyle gives null for a text without any declaration, so every text before must hold
  // at least one. Stopping here keeps the next step from using a null list.
  ASSERT_TRUE(list);
  list->SetPropertyText(c.property, CString(std::u16string(c.text)));
  EXPECT_EQ(Printed(*list), U8(c.after));
}

// A semicolon at the end is kept at the end after an addition. Junk in front is left alone, while
// junk behind the last declaration stays last: "x: 1; junk" becomes "x: 1; color: red; junk". An
// open string is closed before anything is added, or it would swallow the new declaration.
// Removing the only declaration leaves an empty text in a list that still exists.
INSTANTIATE_TEST_SUITE_P(
    Cases, InlineStyleEditTest,
    testing::Values(InlineEdit{u"color: red", STYLE_PROP_FONT_WEIGHT, u"bold", u"color: red; font-weight: bold"},
                    InlineEdit{u"color: red;", STYLE_PROP_FONT_WEIGHT, u"bold", u"color: red; font-weight: bold;"},
                    InlineEdit{u"color: red; margin: 0", STYLE_PROP_COLOR, u"", u"margin: 0"},
                    InlineEdit{u"color: red", STYLE_PROP_COLOR, u"", u""},
                    InlineEdit{u"junk; color: red", STYLE_PROP_MARGIN, u"0", u"junk; color: red; margin: 0"},
                    InlineEdit{u"font-family: \"Times", STYLE_PROP_COLOR, u"red",
                               u"font-family: \"Times\"; color: red"},
                    InlineEdit{u"x: 1; junk", STYLE_PROP_COLOR, u"red", u"x: 1; color: red; junk"}));

// After the removal the list has text but no declaration. The one added next must bring its own
// semicolon: "margin: 0 junk" would read as a single declaration with the junk in its value. The
// last check parses the text again and finds margin alone.
TEST(DeclarationList, FirstDeclarationStaysApartFromJunk) {
  std::unique_ptr<DeclarationList> list = ParseInlineStyle(u"x: 1; junk");
  ASSERT_TRUE(list->RemoveAt(0));
  EXPECT_EQ(Printed(*list), " junk");
  EXPECT_TRUE(list->SetPropertyText(STYLE_PROP_MARGIN, CString(u"0")));
  EXPECT_EQ(Printed(*list), "margin: 0; junk");
  EXPECT_EQ(ParseInlineStyle(list->PrintText())->GetCount(), 1);
}

// Separators and junk do not count as declarations, so no list is made for them. One real
// declaration is enough, wherever the junk stands.
TEST(DeclarationList, InlineTextWithoutDeclarationsGivesNone) {
  EXPECT_FALSE(ParseInlineStyle(u""));
  EXPECT_FALSE(ParseInlineStyle(u" ; ;"));
  EXPECT_FALSE(ParseInlineStyle(u"junk"));
  EXPECT_TRUE(ParseInlineStyle(u"junk; x: 1"));
}

// A clone must share nothing with its source: editing it leaves the sheet's text alone, and it
// stays usable once the sheet is gone. Its text is what stands between the braces, blanks
// included, without the braces themselves.
TEST(DeclarationList, CloneIsSeparate) {
  ParsedSheet parsed = ParseSheetText(u"p { color: red; margin: 0 }");
  const DeclarationList& original = FirstBlock(*parsed.sheet);
  std::unique_ptr<DeclarationList> clone = original.Clone();
  EXPECT_EQ(Printed(*clone), " color: red; margin: 0 ");
  EXPECT_TRUE(clone->SetPropertyText(STYLE_PROP_COLOR, CString(u"blue")));
  EXPECT_EQ(Printed(*clone), " color: blue; margin: 0 ");
  EXPECT_EQ(Printed(*parsed.sheet), "p { color: red; margin: 0 }");
  // The clone outlives the sheet it came from.
  parsed.sheet.reset();
  EXPECT_EQ(clone->GetCount(), 2);
  // Unlike an inline text without declarations, an empty block does have a list, and cloning it
  // gives a list too. The temporary sheet lives until the end of the full expression, so the chain
  // of calls is valid.
  EXPECT_TRUE(ParseSheetText(u"p{}").sheet->GetRule(0)->GetDeclarations()->Clone());
}

TEST(DeclarationList, FindsDeclarations) {
  std::unique_ptr<DeclarationList> list = ParseInlineStyle(u"color: red; Margin: 0; color: blue; -x-y: 1");
  int index = -1;
  Declaration* color = list->FindDeclaration(STYLE_PROP_COLOR, &index);
  ASSERT_TRUE(color);
  // Of the two color declarations the later is found, which is the one that takes effect in CSS
  // when their priority is equal. The index counts from 0 over all declarations, margin included.
  EXPECT_EQ(index, 2);
  CString text;
  EXPECT_EQ(U8(color->GetPropertyText(text).View()), "color");
  color->GetValueText(text);
  EXPECT_EQ(U8(text.View()), "blue");
  // Names are matched without regard to case, so "Margin" gets the id of margin. A name that is
  // not known still gives a declaration, with the common id STYLE_PROP_UNKNOWN.
  EXPECT_EQ(list->GetDeclaration(1)->GetPropertyId(), STYLE_PROP_MARGIN);
  EXPECT_EQ(list->GetDeclaration(3)->GetPropertyId(), STYLE_PROP_UNKNOWN);
  EXPECT_FALSE(list->FindDeclaration(STYLE_PROP_WIDTH, &index));
  // A failed search sets the index back to -1. It held 2 from the search before, so a caller may
  // rely on the index alone.
  EXPECT_EQ(index, -1);

  // Unknown properties share one id, so that alone cannot tell them apart and their names must be
  // compared. -X-Y matches -x-y despite the case, while -x-z, with the same id and the same value,
  // finds nothing.
  std::unique_ptr<DeclarationList> other = ParseInlineStyle(u"color:blue; -X-Y: 1; -x-z: 1");
  EXPECT_EQ(list->FindSameDeclaration(*other->GetDeclaration(0)), color);
  EXPECT_EQ(list->FindSameDeclaration(*other->GetDeclaration(1)), list->GetDeclaration(3));
  EXPECT_FALSE(list->FindSameDeclaration(*other->GetDeclaration(2)));
}

// ParseRule takes the first rule off the stack and leaves the rest for ParseStyleSheet, which so
// starts with the line end after q. Both results come from one text but must not share a token
// list: the rule can be appended to the sheet, and a later edit of p must leave q as it is.
TEST(StyleParser, PartsOfOneStackStaySeparate) {
  StyleParser::UnderConstructionStack stack(std::u16string(u"q { y: 2 }\np { x: 1 }"));
  std::unique_ptr<Rule> rule;
  ASSERT_TRUE(StyleParser::ParseRule(stack, rule));
  std::unique_ptr<StyleSheet> sheet;
  ASSERT_TRUE(StyleParser::ParseStyleSheet(stack, sheet));
  EXPECT_TRUE(StyleParser::AtEnd(stack));
  EXPECT_EQ(Printed(*sheet), "\np { x: 1 }");
  // The rule that came first in the source text now stands last. Append returns the index it was
  // given, 1, as p holds index 0.
  ASSERT_EQ(sheet->GetRules().Append(std::move(rule)), 1);
  EXPECT_EQ(Printed(*sheet), "\np { x: 1 }\nq { y: 2 }");
  EXPECT_TRUE(sheet->GetRule(0)->GetDeclarations()->SetPropertyText(STYLE_PROP_COLOR, CString(u"red")));
  EXPECT_EQ(Printed(*sheet), "\np { x: 1; color: red }\nq { y: 2 }");
}

TEST(StyleSheetElementArray, RemovalsFromFrontMiddleAndBackKeepTheOrder) {
  std::u16string text;
  std::vector<std::string> expected;
  for (int i = 0; i < 100; ++i) {
    const std::string rule = ".r" + std::to_string(i) + "{}";
    text += pl::FromUtf8(rule) + u"\n";
    expected.push_back(rule);
  }
  ParsedSheet parsed = ParseSheetText(text);
  StyleSheetElementArray& rules = parsed.sheet->GetRules();
  // Stops with 10 of the 100 rules left, so the array is never empty and every index below is
  // valid.
  for (int step = 0; step < 90; ++step) {
    // Takes the front, the back and the middle in turn. The first three steps remove index 0 of
    // 100, 98 of 99 and 49 of 98, so the rest has to close up from either side.
    const int index = step % 3 == 0 ? 0 : step % 3 == 1 ? rules.GetCount() - 1 : rules.GetCount() / 2;
    ASSERT_TRUE(rules.RemoveAt(index));
    expected.erase(expected.begin() + index);
    ASSERT_EQ(rules.GetCount(), static_cast<int>(expected.size()));
    for (int i = 0; i < rules.GetCount(); ++i) {
      ASSERT_EQ(Printed(*rules.GetAt(i)), expected[static_cast<std::size_t>(i)]) << step;
      // Equal texts would not show a stale position kept for an element, so every remaining one is
      // looked up again after each removal.
      ASSERT_EQ(rules.IndexOf(rules.GetAt(i)), i);
    }
  }
  // Every rule left must still have one line end behind it: a removal takes the rule together with
  // one gap, whether it stood first, last or between others.
  std::string printed;
  for (const std::string& rule : expected) printed += rule + "\n";
  EXPECT_EQ(Printed(*parsed.sheet), printed);
  // The count itself is one past the last index and must be refused.
  EXPECT_FALSE(rules.RemoveAt(rules.GetCount()));
}

TEST(StyleSheetElementArray, IndexOfAndRuleTexts) {
  ParsedSheet parsed = ParseSheetText(u"@import url( \"a.css\" );\np, q { color: red }");
  StyleSheet& sheet = *parsed.sheet;
  EXPECT_EQ(sheet.GetImports().IndexOf(sheet.GetImport(0)), 0);
  // The import is at index 0 of its own array but is no member of the rules, so the lookup must
  // check which array an element belongs to and not just its position.
  EXPECT_EQ(sheet.GetRules().IndexOf(sheet.GetImport(0)), -1);
  CString text;
  EXPECT_TRUE(sheet.GetImport(0)->GetImportURL(text));
  EXPECT_EQ(U8(text.View()), "a.css");
  // A style rule has no import URL. The call reports that by returning false, so the same method
  // can be called on either kind of element.
  EXPECT_FALSE(sheet.GetRule(0)->GetImportURL(text));
  sheet.GetRule(0)->GetSelectorText(text);
  // The selector text leaves out the blank before the brace, whereas the text of the declarations
  // keeps the blanks inside the braces.
  EXPECT_EQ(U8(text.View()), "p, q");
  EXPECT_EQ(U8(sheet.GetRule(0)->GetDeclarationsText(text).View()), " color: red ");
  const DeclarationList* block = sheet.GetRule(0)->GetDeclarations();
  // The links upwards, from declaration to list and from list to rule, must lead to the same
  // objects as the way down. A list parsed from inline text belongs to no rule and gives null.
  EXPECT_EQ(block->GetRule(), sheet.GetRule(0));
  EXPECT_EQ(block->GetDeclaration(0)->GetList(), block);
  EXPECT_FALSE(ParseInlineStyle(u"x: 1")->GetRule());
}

}  // namespace
