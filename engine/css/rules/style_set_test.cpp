/*
 * Checks what a style set answers for its properties by parsing small sheets and building sets
 * from their rules directly, with no page and no selector matching. The helpers make one entry per
 * rule in sheet order, so a later rule wins as in the cascade, and can chain a set to a parent for
 * inheritance. A table of cases covers shorthands, precedence and ignored values; the other tests
 * cover inheritance, custom properties, edits and lifetime. Tests that edit keep the sheet at hand
 * and ask the set before and after the change, because a set remembers which properties its lists
 * name.
 */
#include "engine/css/rules/style_set.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/css/parsing/style_test_support.h"

namespace {

// A computed-like set of every rule of a sheet, in order.
SmartPointer<StyleSet> SetOfSheetRules(const std::shared_ptr<StyleSheet>& sheet, StyleSet* parent = nullptr,
                                       bool resolveInherit = true) {
  // A sheet without rules leaves this empty, which makes a set with no lists of its own. Selectors
  // are not matched against anything: each rule counts as applying.
  std::vector<StyleSetEntry> entries;
  for (int i = 0; i < sheet->GetRuleCount(); ++i) {
    Rule* rule = sheet->GetRule(i);
    // The pointer shares ownership of the sheet but points at the rule's list, so the entry keeps
    // the sheet, and with it the raw rule and selector pointers, alive. Only the first selector is
    // recorded: a rule for "h1, .x" is entered as matched by "h1".
    entries.emplace_back(std::shared_ptr<DeclarationList>(sheet, rule->GetDeclarations()), rule,
                         rule->GetSelectors()->GetSelector(0));
  }
  // The set starts with a count of 0, and the smart pointer takes the first reference.
  return SmartPointer<StyleSet>(new StyleSet(std::move(entries), parent, resolveInherit));
}

// The parse result is a temporary that is gone when this returns; the entries' shared ownership is
// what keeps the sheet readable. A test that must edit the sheet later calls SetOfSheetRules with
// a pointer of its own instead.
SmartPointer<StyleSet> SetOfRules(std::u16string text, StyleSet* parent = nullptr, bool resolveInherit = true) {
  return SetOfSheetRules(ParseSheetText(std::move(text)).sheet, parent, resolveInherit);
}

// The marker keeps "not given" apart from a value whose text happens to be empty, and lets a
// failed comparison show which it was.
std::string Text(const StyleSet& set, int propertyId) {
  CString text;
  return set.GetPropertyText(propertyId, text) ? U8(text.View()) : "<none>";
}

struct PropertyCase {
  const char16_t* sheet;
  int propertyId;
  int result;
  const char* text;
};

class StyleSetProperties : public ::testing::TestWithParam<PropertyCase> {};

// Asks the same set twice, once for the answer code and once for the text, so the two ways of
// reading must agree. The second query also runs on a set that has already been asked.
TEST_P(StyleSetProperties, ResolvesShorthandsAndTheCascade) {
  const PropertyCase& c = GetParam();
  SmartPointer<StyleSet> set = SetOfRules(c.sheet);
  StyleValueRef value;
  EXPECT_EQ(set->GetProperty(c.propertyId, value), c.result);
  EXPECT_EQ(Text(*set, c.propertyId), c.text);
}

// Four-sided shorthands fill top, right, bottom, left, and a missing left takes the right value:
// "margin: 1px 2px" gives a left margin of 2px, and "border-color: red green blue" gives a green
// left and a blue bottom. A shorthand that cannot be read changes none of its longhands: five
// margin values, two widths in "border" or a "font" without a size leave the earlier longhand
// standing. That differs from a valid shorthand that omits a longhand, which resets it and answers
// 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, StyleSetProperties,
    ::testing::Values(
        // A longhand after its shorthand wins; before it, the shorthand wins.
        PropertyCase{u"p { margin: 1px; margin-left: 5px }", STYLE_PROP_MARGIN_LEFT, 1, "5px"},
        PropertyCase{u"p { margin: 1px; margin-left: 5px }", STYLE_PROP_MARGIN_TOP, 1, "1px"},
        PropertyCase{u"p { margin-left: 5px; margin: 1px }", STYLE_PROP_MARGIN_LEFT, 1, "1px"},
        PropertyCase{u"p { margin-left: 5px } p { margin: 1px 2px }", STYLE_PROP_MARGIN_LEFT, 1, "2px"},
        PropertyCase{u"p { margin: 1px 2px } p { margin-left: 5px }", STYLE_PROP_MARGIN_LEFT, 1, "5px"},
        // A shorthand that leaves a longhand out sets it back.
        PropertyCase{u"p { border-left-width: 3px } p { border: solid }", STYLE_PROP_BORDER_LEFT_WIDTH, 0, "<none>"},
        PropertyCase{u"p { border-left-width: 3px } p { border: solid }", STYLE_PROP_BORDER_LEFT_STYLE, 1, "solid"},
        PropertyCase{u"p { border-style: solid }", STYLE_PROP_BORDER_TOP_WIDTH, 0, "<none>"},
        PropertyCase{u"p { border-style: solid }", STYLE_PROP_BORDER_BOTTOM_STYLE, 1, "solid"},
        PropertyCase{u"p { border-top: 2px dashed #c00 }", STYLE_PROP_BORDER_TOP_COLOR, 1, "#c00"},
        PropertyCase{u"p { border-top: 2px dashed #c00 }", STYLE_PROP_BORDER_LEFT_STYLE, 0, "<none>"},
        PropertyCase{u"p { border: thick red }", STYLE_PROP_BORDER_RIGHT_WIDTH, 1, "thick"},
        PropertyCase{u"p { border-color: red green blue }", STYLE_PROP_BORDER_LEFT_COLOR, 1, "green"},
        PropertyCase{u"p { border-color: red green blue }", STYLE_PROP_BORDER_BOTTOM_COLOR, 1, "blue"},
        PropertyCase{u"p { padding: 1px 2px 3px 4px }", STYLE_PROP_PADDING_LEFT, 1, "4px"},
        // Values that do not form the shorthand leave the earlier value.
        PropertyCase{u"p { margin-top: 3px; margin: 1px 2px 3px 4px 5px }", STYLE_PROP_MARGIN_TOP, 1, "3px"},
        PropertyCase{u"p { border-top-color: red; border: 1px 2px }", STYLE_PROP_BORDER_TOP_COLOR, 1, "red"},
        // font: style, weight, size, line height and a list of families.
        PropertyCase{u"p { font: italic bold 12px/1.5 \"Times New Roman\", serif }", STYLE_PROP_FONT_STYLE, 1,
                     "italic"},
        PropertyCase{u"p { font: italic bold 12px/1.5 \"Times New Roman\", serif }", STYLE_PROP_FONT_WEIGHT, 1, "bold"},
        PropertyCase{u"p { font: italic bold 12px/1.5 \"Times New Roman\", serif }", STYLE_PROP_LINE_HEIGHT, 1, "1.5"},
        PropertyCase{u"p { font: italic bold 12px/1.5 \"Times New Roman\", serif }", STYLE_PROP_FONT_FAMILY, 2,
                     "\"Times New Roman\", serif"},
        PropertyCase{u"p { font-variant: small-caps; font: 700 1em Arial }", STYLE_PROP_FONT_VARIANT, 0, "<none>"},
        PropertyCase{u"p { font: 700 1em Arial }", STYLE_PROP_FONT_WEIGHT, 1, "700"},
        PropertyCase{u"p { font-size: 9pt; font: bold Arial }", STYLE_PROP_FONT_SIZE, 1, "9pt"},
        PropertyCase{u"p { background: #fff url(a.png) no-repeat 10px 20px }", STYLE_PROP_BACKGROUND_COLOR, 1, "#fff"},
        PropertyCase{u"p { background: #fff url(a.png) no-repeat 10px 20px }", STYLE_PROP_BACKGROUND_POSITION, 2,
                     "10px 20px"},
        PropertyCase{u"p { background: #fff url(a.png) no-repeat 10px 20px }", STYLE_PROP_BACKGROUND_ATTACHMENT, 0,
                     "<none>"},
        PropertyCase{u"p { list-style: none }", STYLE_PROP_LIST_STYLE_TYPE, 1, "none"},
        PropertyCase{u"p { list-style: none }", STYLE_PROP_LIST_STYLE_IMAGE, 1, "none"},
        PropertyCase{u"p { list-style: square inside }", STYLE_PROP_LIST_STYLE_POSITION, 1, "inside"},
        PropertyCase{u"p { list-style: square none }", STYLE_PROP_LIST_STYLE_IMAGE, 1, "none"},
        // "inherit" with no parent to ask gives nothing.
        PropertyCase{u"p { margin: inherit }", STYLE_PROP_MARGIN_BOTTOM, 0, "<none>"},
        // "!important" beats later declarations, also of a shorthand.
        PropertyCase{u"p { color: red !important } p { color: blue }", STYLE_PROP_COLOR, 1, "red"},
        PropertyCase{u"p { margin-left: 7px !important } p { margin: 0 }", STYLE_PROP_MARGIN_LEFT, 1, "7px"},
        PropertyCase{u"p { margin: 0 !important } p { margin-left: 7px }", STYLE_PROP_MARGIN_LEFT, 1, "0"},
        PropertyCase{u"p { color: red !important; color: green !important } p { color: blue }", STYLE_PROP_COLOR, 1,
                     "green"},
        PropertyCase{u"p { color: red } p { color: green; color: blue }", STYLE_PROP_COLOR, 1, "blue"},
        PropertyCase{u"p { text-align: center; text-align: justify }", STYLE_PROP_TEXT_ALIGN, 1, "justify"},
        // A colour property's value that is no colour is ignored; any colour
        // name a browser knows, a system colour or "#rgb" replaces.
        PropertyCase{u".a { color: green } .a { color: bogus }", STYLE_PROP_COLOR, 1, "green"},
        PropertyCase{u"p { color: green; color: #12 }", STYLE_PROP_COLOR, 1, "green"},
        PropertyCase{u"p { color: green; color: bold }", STYLE_PROP_COLOR, 1, "green"},
        PropertyCase{u"p { background-color: red; background-color: 12px }", STYLE_PROP_BACKGROUND_COLOR, 1, "red"},
        PropertyCase{u"p { border-top-color: red } p { border-top-color: red blue }", STYLE_PROP_BORDER_TOP_COLOR, 1,
                     "red"},
        PropertyCase{u"p { color: bogus }", STYLE_PROP_COLOR, 0, "<none>"},
        PropertyCase{u"p { color: green; color: DarkRed }", STYLE_PROP_COLOR, 1, "DarkRed"},
        PropertyCase{u"p { color: green; color: ButtonText }", STYLE_PROP_COLOR, 1, "ButtonText"},
        PropertyCase{u"p { color: green; color: #abc }", STYLE_PROP_COLOR, 1, "#abc"},
        PropertyCase{u"p { color: green; color: rgb(1, 2, 3) }", STYLE_PROP_COLOR, 1, "rgb(1, 2, 3)"},
        PropertyCase{u"p { background-color: red; background-color: transparent }", STYLE_PROP_BACKGROUND_COLOR, 1,
                     "transparent"},
        // So are lengths and keywords their property cannot take.
        PropertyCase{u"p { margin-left: 5px } p { margin-left: bogus }", STYLE_PROP_MARGIN_LEFT, 1, "5px"},
        PropertyCase{u"p { margin-left: 5px; margin-left: 1px 2px }", STYLE_PROP_MARGIN_LEFT, 1, "5px"},
        PropertyCase{u"p { width: 10px; width: -5px }", STYLE_PROP_WIDTH, 1, "10px"},
        PropertyCase{u"p { padding-left: 3px; padding-left: 10%; padding-left: -1px }", STYLE_PROP_PADDING_LEFT, 1,
                     "10%"},
        PropertyCase{u"p { font-size: 12px; font-size: 12xx }", STYLE_PROP_FONT_SIZE, 1, "12px"},
        PropertyCase{u"p { border-top-width: 2px; border-top-width: 5% }", STYLE_PROP_BORDER_TOP_WIDTH, 1, "2px"},
        PropertyCase{u"p { display: block; display: blok }", STYLE_PROP_DISPLAY, 1, "block"},
        PropertyCase{u"p { float: left; float: center }", STYLE_PROP_FLOAT, 1, "left"},
        PropertyCase{u"p { border-top-style: solid; border-top-style: wavy }", STYLE_PROP_BORDER_TOP_STYLE, 1, "solid"},
        PropertyCase{u"p { font-weight: bold; font-weight: 10px }", STYLE_PROP_FONT_WEIGHT, 1, "bold"},
        PropertyCase{u"p { margin-left: bogus }", STYLE_PROP_MARGIN_LEFT, 0, "<none>"},
        // Values a browser takes still replace.
        PropertyCase{u"p { margin-left: 5px; margin-left: -2em }", STYLE_PROP_MARGIN_LEFT, 1, "-2em"},
        PropertyCase{u"p { margin-left: 5px; margin-left: auto }", STYLE_PROP_MARGIN_LEFT, 1, "auto"},
        PropertyCase{u"p { width: 5px; width: 10vw }", STYLE_PROP_WIDTH, 1, "10vw"},
        PropertyCase{u"p { display: block; display: inline-block }", STYLE_PROP_DISPLAY, 1, "inline-block"},
        PropertyCase{u"p { line-height: 2; line-height: 1.5 }", STYLE_PROP_LINE_HEIGHT, 1, "1.5"},
        PropertyCase{u"p { font-weight: bold; font-weight: 700 }", STYLE_PROP_FONT_WEIGHT, 1, "700"},
        PropertyCase{u"p { font-size: 12px; font-size: x-large }", STYLE_PROP_FONT_SIZE, 1, "x-large"},
        PropertyCase{u"p { text-align: left; text-align: start }", STYLE_PROP_TEXT_ALIGN, 1, "start"},
        PropertyCase{u"p { margin-top: 5px; margin-top: 0 }", STYLE_PROP_MARGIN_TOP, 1, "0"}));

TEST(StyleSet, TextAlignKeywordsHaveTheirFixedIds) {
  const std::pair<const char16_t*, int> cases[] = {{u"left", STYLE_KW_LEFT},
                                                   {u"right", STYLE_KW_RIGHT},
                                                   {u"center", STYLE_KW_CENTER},
                                                   {u"justify", STYLE_KW_JUSTIFY}};
  // Each keyword goes through the parser and back out as the value's type, so this ties the
  // spelling to the constant.
  for (const auto& [keyword, id] : cases) {
    SmartPointer<StyleSet> set = SetOfRules(u"p { text-align: " + std::u16string(keyword) + u" }");
    StyleValueRef value;
    // The value is looked at only after the set has said it gives exactly one.
    ASSERT_EQ(set->GetProperty(STYLE_PROP_TEXT_ALIGN, value), 1) << U8(keyword);
    EXPECT_EQ(value.GetType(), id) << U8(keyword);
  }
  // The loop compares constants with parsed values and would still pass if both were renumbered
  // together. The literals here pin the numbers themselves.
  EXPECT_EQ(STYLE_KW_LEFT, 40);
  EXPECT_EQ(STYLE_KW_RIGHT, 71);
  EXPECT_EQ(STYLE_KW_CENTER, 15);
  EXPECT_EQ(STYLE_KW_JUSTIFY, 36);
}

TEST(StyleSet, SeveralValuesAreWalkedWithTheIterator) {
  // The two shorthands share one rule, and each query below has to pick its own part out of one of
  // them.
  SmartPointer<StyleSet> set = SetOfRules(u"p { font: 10px Verdana, Arial; border: 1px solid }");
  StyleValueIterator values;
  // 2 means "several", not a count: the walk below finds three values.
  ASSERT_EQ(set->GetPropertyValues(STYLE_PROP_FONT_FAMILY, values), 2);
  std::vector<std::string> seen;
  // The iterator already stands on the first value after the query, so the loop starts with
  // Current and calls Next only to go on. A value that tests false ends the walk.
  for (StyleValueRef value = values.Current(); value; value = values.Next()) seen.push_back(Printed(*value.Get()));
  // The comma is kept as a value between the families, so code that walks a family list must
  // expect separators. The size belongs to another longhand and does not show up here.
  EXPECT_EQ(seen, (std::vector<std::string>{"Verdana", ",", "Arial"}));
  // The shorthand itself answers its own values.
  EXPECT_EQ(set->GetPropertyValues(STYLE_PROP_BORDER, values), 2);
  // The keyword is looked for among the values the longhand receives from "border: 1px solid", not
  // in a declaration of border-top-style itself.
  EXPECT_TRUE(set->HasKeyword(STYLE_PROP_BORDER_TOP_STYLE, FindStyleValueKeyword(u"solid")));
  EXPECT_FALSE(set->HasKeyword(STYLE_PROP_BORDER_TOP_STYLE, STYLE_KW_NONE));
}

TEST(StyleSet, InheritedPropertiesComeFromTheParentSet) {
  // Holds two inherited properties, color and line-height, and two that are not, margin-top and
  // width, so the child can be checked for both kinds.
  SmartPointer<StyleSet> parent = SetOfRules(u"div { color: red; margin-top: 4px; line-height: 2; width: 5px }");
  SmartPointer<StyleSet> child = SetOfRules(u"p { font: 12px serif } p { width: inherit }", parent.Get());
  EXPECT_EQ(Text(*child, STYLE_PROP_COLOR), "red");
  EXPECT_EQ(Text(*child, STYLE_PROP_MARGIN_TOP), "<none>");   // not an inherited property
  // The line height is an inherited property and the parent has 2, but a reset by the child's own
  // shorthand counts as the child's answer and stops the search from going up.
  EXPECT_EQ(Text(*child, STYLE_PROP_LINE_HEIGHT), "<none>");  // set back by the font shorthand
  EXPECT_EQ(Text(*child, STYLE_PROP_WIDTH), "5px");           // "inherit" asks the parent
  StyleValueIterator values;
  const StyleSet* source = nullptr;
  // The source tells the parent's value from the child's, which the answer code alone does not:
  // both queries return 1.
  ASSERT_EQ(child->GetPropertyValues(STYLE_PROP_COLOR, values, &source), 1);
  EXPECT_EQ(source, parent.Get());
  // The same iterator and source are used again, and the query overwrites both. The size comes
  // from the child's font shorthand, so the child is the source.
  ASSERT_EQ(child->GetPropertyValues(STYLE_PROP_FONT_SIZE, values, &source), 1);
  EXPECT_EQ(source, child.Get());

  // Without resolving, "inherit" is answered as written.
  SmartPointer<StyleSet> specified = SetOfRules(u"p { width: inherit }", parent.Get(), false);
  EXPECT_EQ(Text(*specified, STYLE_PROP_WIDTH), "inherit");
  // Turning off the resolving affects only a written "inherit"; a property the set does not name
  // still comes from the parent.
  EXPECT_EQ(Text(*specified, STYLE_PROP_COLOR), "red");
}

// var() takes a custom property's value from the set's own declarations
// or from the sets it inherits, or else its fallback; a reference to
// neither leaves the property to the earlier declarations.
TEST(StyleSet, VariablesTakeTheCustomPropertiesValues) {
  // Plays the page's root: its custom properties reach the next set only through the inherited
  // chain.
  SmartPointer<StyleSet> root = SetOfRules(u"html { --main: #c82828; --gap: 4px; --edge: blue }");
  SmartPointer<StyleSet> set = SetOfRules(
      u"p { color: green; border-left-color: red } p { --edge: #00ff00 } p { color: var(--main); margin: var(--gap) "
      u"2px; background-color: var(--none, blue); border-left-color: var(--none); border-top-color: var(--edge) }",
      root.Get());
  EXPECT_EQ(Text(*set, STYLE_PROP_COLOR), "#c82828");
  // The reference is replaced before the shorthand is split: "var(--gap) 2px" becomes "4px 2px",
  // so the top margin is 4px and the left one 2px.
  EXPECT_EQ(Text(*set, STYLE_PROP_MARGIN_TOP), "4px");
  EXPECT_EQ(Text(*set, STYLE_PROP_MARGIN_LEFT), "2px");
  EXPECT_EQ(Text(*set, STYLE_PROP_BACKGROUND_COLOR), "blue");
  // The last declaration refers to a name with no value and no fallback, so it counts as not given
  // and the red of the first rule stands. The background above uses the same name with a fallback
  // and gets blue.
  EXPECT_EQ(Text(*set, STYLE_PROP_BORDER_LEFT_COLOR), "red");
  // Both sets define this name; the set's own #00ff00 is found before the blue it would inherit.
  EXPECT_EQ(Text(*set, STYLE_PROP_BORDER_TOP_COLOR), "#00ff00");
  // An inherited property is read with the values of the set that gives it.
  SmartPointer<StyleSet> child = SetOfRules(u"span { --main: black }", set.Get());
  EXPECT_EQ(Text(*child, STYLE_PROP_COLOR), "#c82828");
  // An edit of the custom property's value reaches the sets already asked.
  std::shared_ptr<StyleSheet> sheet = ParseSheetText(u"html { --main: red } p { color: var(--main) }").sheet;
  // Both rules become entries of one set, so the custom property is found among the set's own
  // declarations this time.
  SmartPointer<StyleSet> edited = SetOfSheetRules(sheet);
  // This query is needed as well as checked: it makes the set keep a declaration parsed from
  // "red", which the edit below must not leave in use.
  EXPECT_EQ(Text(*edited, STYLE_PROP_COLOR), "red");
  // The edit goes to the declaration in the sheet, past the set, which is told nothing and has to
  // notice the changed text when it is next asked.
  ASSERT_TRUE(sheet->GetRule(0)->GetDeclarations()->GetDeclaration(0)->SetValueText(CString(u"blue")));
  EXPECT_EQ(Text(*edited, STYLE_PROP_COLOR), "blue");
}

TEST(StyleSet, OwnValuesLeaveOutWhatTheParentGives) {
  SmartPointer<StyleSet> parent = SetOfRules(u"div { color: red; width: 5px; font-size: 9pt }");
  // The font shorthand sits in a later rule than line-height, so it wins over that longhand
  // although both are the child's own.
  SmartPointer<StyleSet> child =
      SetOfRules(u"p { width: inherit; margin: 2px; line-height: 3 } p { font: bold 12px serif }", parent.Get());
  const std::pair<int, const char*> cases[] = {
      // Its own values, also from shorthands.
      {STYLE_PROP_MARGIN_LEFT, "2px"},
      {STYLE_PROP_FONT_WEIGHT, "bold"},
      {STYLE_PROP_FONT_SIZE, "12px"},
      // None (null): the parent's, left to the parent by "inherit", set back
      // by the later font shorthand, not given at all.
      {STYLE_PROP_COLOR, nullptr},
      {STYLE_PROP_WIDTH, nullptr},
      {STYLE_PROP_LINE_HEIGHT, nullptr},
      {STYLE_PROP_FONT_VARIANT, nullptr},
      {STYLE_PROP_PADDING_TOP, nullptr},
  };
  for (const auto& [propertyId, text] : cases) {
    StyleValueIterator values;
    const int result = child->GetOwnPropertyValues(propertyId, values);
    // The iterator is checked along with the 0, so a caller that reads it anyway finds no value of
    // the parent's in it.
    if (!text) {
      EXPECT_EQ(result, 0) << propertyId;
      EXPECT_FALSE(values.Current()) << propertyId;
      continue;
    }
    // Stops the test when nothing was given, because the next line dereferences the current value.
    ASSERT_EQ(result, 1) << propertyId;
    EXPECT_EQ(Printed(*values.Current().Get()), text) << propertyId;
  }
  // Given as written when "inherit" is not resolved.
  SmartPointer<StyleSet> specified = SetOfRules(u"p { width: inherit }", parent.Get(), false);
  StyleValueIterator values;
  // Here the keyword is the set's own value, so the query that answers 0 for the resolving child
  // answers 1.
  ASSERT_EQ(specified->GetOwnPropertyValues(STYLE_PROP_WIDTH, values), 1);
  EXPECT_EQ(Printed(*values.Current().Get()), "inherit");
}

// A set that was asked once (and so knows which properties its rules name)
// answers what its rules say after they are edited in place.
TEST(StyleSet, AnAskedSetSeesEditsOfItsRules) {
  // The edit works on the sheet rather than the set, and returns whether it changed something so
  // that a failed edit is not mistaken for a set that missed it.
  struct EditCase {
    const char16_t* sheet;
    int propertyId;
    const char* before;
    std::function<bool(StyleSheet&)> edit;
    const char* after;
  };
  // The edits capture this by reference, so it has to be declared before the cases and live as
  // long as they do.
  auto list = [](StyleSheet& sheet, int rule) { return sheet.GetRule(rule)->GetDeclarations(); };
  // The "!important" case writes the same "red" again without the flag, after which the later blue
  // wins. In the last case the second rule loses its only declaration, and the answer falls back
  // to the first rule's margin of 4px.
  const EditCase cases[] = {
      // A value edited in place.
      {u"p { margin: 1px }", STYLE_PROP_MARGIN_LEFT, "1px",
       [&](StyleSheet& s) { return list(s, 0)->GetDeclaration(0)->SetValueText(CString(u"2px 3px")); }, "3px"},
      // "!important" dropped.
      {u"p { color: red !important } p { color: blue }", STYLE_PROP_COLOR, "red",
       [&](StyleSheet& s) { return list(s, 0)->SetPropertyText(STYLE_PROP_COLOR, CString(u"red")); }, "blue"},
      // A property the rules did not name, then a shorthand of it.
      {u"p { color: red }", STYLE_PROP_WIDTH, "<none>",
       [&](StyleSheet& s) { return list(s, 0)->SetPropertyText(STYLE_PROP_WIDTH, CString(u"9px")); }, "9px"},
      {u"p { color: red }", STYLE_PROP_MARGIN_TOP, "<none>",
       [&](StyleSheet& s) { return list(s, 0)->SetPropertyText(STYLE_PROP_MARGIN, CString(u"4px")); }, "4px"},
      // A declaration removed.
      {u"p { color: red; margin: 4px }", STYLE_PROP_MARGIN_TOP, "4px",
       [&](StyleSheet& s) { return list(s, 0)->SetPropertyText(STYLE_PROP_MARGIN, CString()); }, "<none>"},
      {u"p { margin: 4px } p { margin-top: 1px }", STYLE_PROP_MARGIN_TOP, "1px",
       [&](StyleSheet& s) { return list(s, 1)->RemoveAt(0); }, "4px"},
  };
  for (const EditCase& c : cases) {
    std::shared_ptr<StyleSheet> sheet = ParseSheetText(c.sheet).sheet;
    SmartPointer<StyleSet> set = SetOfSheetRules(sheet);
    // Asking first makes the set collect the ids its lists name. Without it the second query would
    // collect them fresh, and an outdated collection would go unnoticed.
    EXPECT_EQ(Text(*set, c.propertyId), c.before) << U8(c.sheet);
    ASSERT_TRUE(c.edit(*sheet)) << U8(c.sheet);
    EXPECT_EQ(Text(*set, c.propertyId), c.after) << U8(c.sheet);
  }

  // A parent's new declaration reaches a child asked before.
  std::shared_ptr<StyleSheet> parentSheet = ParseSheetText(u"div { width: 1px }").sheet;
  SmartPointer<StyleSet> parent = SetOfSheetRules(parentSheet);
  SmartPointer<StyleSet> child = SetOfRules(u"p { margin: 0 }", parent.Get());
  // The child names only margin, so this question goes on to the parent, and both sets have been
  // asked before the parent's sheet changes.
  EXPECT_EQ(Text(*child, STYLE_PROP_COLOR), "<none>");
  // Only the parent's list changes. The child holds no copy of the parent's answer and must find
  // the new color by asking up the chain again.
  ASSERT_TRUE(list(*parentSheet, 0)->SetPropertyText(STYLE_PROP_COLOR, CString(u"olive")));
  EXPECT_EQ(Text(*child, STYLE_PROP_COLOR), "olive");
}

TEST(StyleSet, OnlyAChainWithoutListsGivesNothing) {
  // No entries and no parent: the shortest chain that gives nothing.
  SmartPointer<StyleSet> empty(new StyleSet({}, nullptr, true));
  // Its parent has no lists either, so the answer holds over the whole chain and not just for the
  // set itself.
  SmartPointer<StyleSet> emptyChild(new StyleSet({}, empty.Get(), true));
  EXPECT_TRUE(emptyChild->GivesNothing());
  StyleValueIterator values;
  EXPECT_EQ(emptyChild->GetPropertyValues(STYLE_PROP_COLOR, values), 0);

  // A list counts though it is empty yet: a declaration added later shows,
  // in the set and in the sets below it.
  std::shared_ptr<StyleSheet> sheet = ParseSheetText(u"div { }").sheet;
  // The rule has no declarations, but it still makes one entry with a list.
  SmartPointer<StyleSet> blank = SetOfSheetRules(sheet, empty.Get());
  SmartPointer<StyleSet> below(new StyleSet({}, blank.Get(), true));
  EXPECT_FALSE(blank->GivesNothing());
  // This set has no entries of its own; the list in its parent is enough to make the answer false.
  // The answer is fixed when a set is made, so a true here would become wrong with the edit below.
  EXPECT_FALSE(below->GivesNothing());
  // Asked before the edit, so both sets have already found nothing once when the declaration
  // arrives.
  EXPECT_EQ(Text(*below, STYLE_PROP_COLOR), "<none>");
  ASSERT_TRUE(sheet->GetRule(0)->GetDeclarations()->SetPropertyText(STYLE_PROP_COLOR, CString(u"olive")));
  EXPECT_EQ(Text(*blank, STYLE_PROP_COLOR), "olive");
  EXPECT_EQ(Text(*below, STYLE_PROP_COLOR), "olive");
}

TEST(StyleSet, DeclarationsEntriesAndShorthandStates) {
  // Has a longhand of the font family, a longhand of the background family and none of the
  // list-style family, for the states checked at the end.
  SmartPointer<StyleSet> set = SetOfRules(u"h1, .x { font-weight: bold; margin: 0 } .y { background-color: red }");
  DeclarationList* list = nullptr;
  Declaration* declaration = set->FindDeclaration(STYLE_PROP_MARGIN, &list);
  ASSERT_NE(declaration, nullptr);
  // Compares addresses: the list handed back is the entry's own, so an edit made through it
  // reaches the rule.
  EXPECT_EQ(list, &set->GetItem(0)->GetDeclarations());
  // The search is for exactly this property. The margin shorthand does give margin-top a value,
  // but no declaration of that name exists to be edited.
  EXPECT_EQ(set->FindDeclaration(STYLE_PROP_MARGIN_TOP), nullptr);
  EXPECT_EQ(set->GetCount(), 2);
  // The index equals the count, one past the last entry, and is answered with null.
  EXPECT_EQ(set->GetItem(2), nullptr);

  CString selector;
  // Starts as the opposite of what is expected, so the check below fails if the call leaves it
  // unset.
  bool isInline = true;
  set->GetItem(0)->GetSelectorText(selector, isInline);
  // The helper entered the rule under its first selector, so ".x" is left out of the text.
  EXPECT_EQ(U8(selector.View()), "h1");
  EXPECT_FALSE(isInline);

  EXPECT_EQ(set->GetFontShorthandState(), 2);
  EXPECT_EQ(set->GetBackgroundShorthandState(), 2);
  EXPECT_EQ(set->GetListStyleShorthandState(), 0);
  SmartPointer<StyleSet> font = SetOfRules(u"p { font: 9pt serif; font-weight: bold }");
  // The shorthand decides the state even with a longhand of its family declared after it: 1, not
  // 2.
  EXPECT_EQ(font->GetFontShorthandState(), 1);
}

TEST(StyleSet, AnInlineSetAndARuleSetKeepTheirDeclarationsAlive) {
  std::shared_ptr<DeclarationList> inlineList = ParseInlineStyle(u"color: teal");
  SmartPointer<StyleSet> fromList(new StyleSet(inlineList));
  // Drops the test's own hold, which leaves the set's entry to keep the list for the query below.
  inlineList.reset();
  EXPECT_EQ(Text(*fromList, STYLE_PROP_COLOR), "teal");
  CString selector;
  bool isInline = false;
  fromList->GetItem(0)->GetSelectorText(selector, isInline);
  EXPECT_TRUE(isInline);
  EXPECT_TRUE(selector.IsEmpty());

  std::shared_ptr<StyleSheet> sheet = ParseSheetText(u"a, b { color: navy }").sheet;
  SmartPointer<StyleSet> fromRule(new StyleSet(sheet, *sheet->GetRule(0)));
  // The set was given a reference to the rule, not a copy, so that rule is readable from here on
  // only because the set holds the sheet.
  sheet.reset();
  EXPECT_EQ(Text(*fromRule, STYLE_PROP_COLOR), "navy");
  fromRule->GetItem(0)->GetSelectorText(selector, isInline);
  // This constructor takes no selector, so the text is the rule's whole list, unlike the entries
  // the helper makes.
  EXPECT_EQ(U8(selector.View()), "a, b");
}

TEST(StyleSet, CountsReferencesFromZero) {
  // Kept as a raw pointer so the count can be read before a holder exists.
  StyleSet* set = new StyleSet(std::shared_ptr<DeclarationList>(ParseInlineStyle(u"color: red")));
  EXPECT_EQ(set->RefCount(), 0);
  SmartPointer<StyleSet> holder(set);
  EXPECT_EQ(set->RefCount(), 1);
  {
    SmartPointer<StyleSet> child(new StyleSet({}, set, true));
    // The child holds a reference to the set it inherits from, next to the holder's own.
    EXPECT_EQ(set->RefCount(), 2);
  }
  // The child went with the end of the block and gave its reference back; a count still at 2 would
  // mean the parent is never let go.
  EXPECT_EQ(set->RefCount(), 1);
  // The raw pointer must not be used after this, as the last holder has let go; only the emptied
  // holder is checked.
  holder.Release();
  EXPECT_FALSE(holder);
}

}  // namespace
