/*
 * Tests the style table on small pages built run by run, with their rules in STYLE elements. Most
 * tests ask for a property's text through Value or Color and so pass through the whole path from
 * collecting the sheets to the cascade. Others compare StyleSet pointers or the table's counters
 * to see whether a style was cached, shared or made again. Edits follow the order the table needs:
 * change the runs, classify the change with FindStyleSourcesInRange or call InvalidateStyles, then
 * query.
 */
#include "engine/css/matching/style_lookup_table.h"

#include <gtest/gtest.h>

#include "engine/css/matching/style_media.h"
#include "engine/css/matching/style_run_data.h"
#include "engine/css/matching/style_sources.h"
#include "engine/css/matching/style_test_page.h"
#include "engine/css/parsing/style_test_support.h"
#include "engine/css/rules/style_sheet.h"

namespace {

std::string Value(StyleLookupTable& table, ::Run* run, int propertyId, int flags = kStyleLayout) {
  SmartPointer<StyleSet> set = table.GetComputedStyle(run, flags);
  CString text;
  return set && set->GetPropertyText(propertyId, text) ? U8(text.View()) : "<none>";
}

// The run type is written ::Run in the tests because testing::Test has a member named Run that
// would hide it.
class StyleLookupTableTest : public ::testing::Test {
 protected:
  // The page starts as HTML with HEAD and BODY and no sheet; each test adds its own.
  StyleLookupTableTest() {
    html_ = page_.Element(nullptr, TAG_HTML);
    head_ = page_.Element(html_, TAG_HEAD);
    body_ = page_.Element(html_, TAG_BODY);
  }
  std::string Color(::Run* run) { return Value(page_.Table(), run, STYLE_PROP_COLOR); }

  StyleTestPage page_;
  ::Run* html_;
  ::Run* head_;
  ::Run* body_;
};

// The rules stand in an order that would give other colors if the last match simply won.
TEST_F(StyleLookupTableTest, CascadeOrdersBySpecificityThenOrderThenStyleAttribute) {
  page_.Style(head_,
              u"#y { color: green } .x { color: blue } p { color: red } p.x { color: purple }"
              u" .important { color: olive !important }");
  ::Run* plain = page_.Element(body_, TAG_P);
  ::Run* classed = page_.Element(body_, TAG_P, {{ATTR_CLASS, u"x"}});
  ::Run* withId = page_.Element(body_, TAG_P, {{ATTR_CLASS, u"x"}, {ATTR_ID, u"y"}});
  ::Run* inlined = page_.Element(body_, TAG_P, {{ATTR_ID, u"y"}, {ATTR_STYLE, u"color: teal"}});
  ::Run* important = page_.Element(body_, TAG_P, {{ATTR_CLASS, u"important"}, {ATTR_STYLE, u"color: teal"}});
  EXPECT_EQ(Color(plain), "red");
  // Matches .x, p and p.x; the last has a class and a type and outweighs the other two.
  EXPECT_EQ(Color(classed), "purple");
  // The ID rule is the first in the sheet and still beats p.x, so specificity goes before order.
  EXPECT_EQ(Color(withId), "green");
  // The STYLE attribute beats even the ID rule.
  EXPECT_EQ(Color(inlined), "teal");
  // An important declaration of a sheet beats the STYLE attribute, which is not important.
  EXPECT_EQ(Color(important), "olive");
  // A text run answers its element's style.
  EXPECT_EQ(Color(page_.Text(classed, u"hi")), "purple");
  // The root run lies outside any element, so there is no style to answer.
  EXPECT_EQ(page_.Table().GetComputedStyle(page_.Root(), kStyleLayout), SmartPointer<StyleSet>());
}

TEST_F(StyleLookupTableTest, LayoutReadsBordersAndAlignment) {
  page_.Style(head_,
              u".solid { border-style: solid } .thick { border: thick double }"
              u" .longhandAfter { border: solid; border-left-width: 2px }"
              u" .longhandBefore { border-left-width: 2px; border: solid } a { border: none }"
              u" .l { text-align: left } .r { text-align: right } .c { text-align: center }"
              u" .j { text-align: justify }");
  StyleLookupTable& table = page_.Table();
  const int solid = FindStyleValueKeyword(u"solid");
  const int sides[4][2] = {{STYLE_PROP_BORDER_TOP_STYLE, STYLE_PROP_BORDER_TOP_WIDTH},
                           {STYLE_PROP_BORDER_RIGHT_STYLE, STYLE_PROP_BORDER_RIGHT_WIDTH},
                           {STYLE_PROP_BORDER_BOTTOM_STYLE, STYLE_PROP_BORDER_BOTTOM_WIDTH},
                           {STYLE_PROP_BORDER_LEFT_STYLE, STYLE_PROP_BORDER_LEFT_WIDTH}};
  // A solid border without a width: the style is there, the width is not
  // (the layout then draws the medium width).
  SmartPointer<StyleSet> set = table.GetComputedStyle(page_.Element(body_, TAG_DIV, {{ATTR_CLASS, u"solid"}}), 3);
  for (const auto& side : sides) {
    StyleValueRef value;
    // GetProperty answers 1 for a declared property and 0 for one that is missing. The assert ends
    // the test before an unset value is read.
    ASSERT_EQ(set->GetProperty(side[0], value), 1);
    EXPECT_EQ(value.GetKeyword(), solid);
    EXPECT_EQ(set->GetProperty(side[1], value), 0);
  }
  set = table.GetComputedStyle(page_.Element(body_, TAG_DIV, {{ATTR_CLASS, u"thick"}}), 3);
  // The width given in the border shorthand reaches each side.
  EXPECT_TRUE(set->HasKeyword(STYLE_PROP_BORDER_RIGHT_WIDTH, FindStyleValueKeyword(u"thick")));
  ::Run* after = page_.Element(body_, TAG_DIV, {{ATTR_CLASS, u"longhandAfter"}});
  ::Run* before = page_.Element(body_, TAG_DIV, {{ATTR_CLASS, u"longhandBefore"}});
  // The longhand comes after the shorthand and keeps its 2px, while the top side has no width
  // because "solid" names none.
  EXPECT_EQ(Value(table, after, STYLE_PROP_BORDER_LEFT_WIDTH), "2px");
  EXPECT_EQ(Value(table, after, STYLE_PROP_BORDER_TOP_WIDTH), "<none>");
  // Here the shorthand comes last and resets the left width, leaving its own style on that side.
  EXPECT_EQ(Value(table, before, STYLE_PROP_BORDER_LEFT_WIDTH), "<none>");
  EXPECT_EQ(Value(table, before, STYLE_PROP_BORDER_LEFT_STYLE), "solid");
  set = table.GetComputedStyle(page_.Element(body_, TAG_A, {{ATTR_HREF, u"x"}}), 3);
  // For "none" the border property itself is asked, not the four sides.
  EXPECT_TRUE(set->HasKeyword(STYLE_PROP_BORDER, STYLE_KW_NONE));

  // text-align, also as inherited by the elements inside.
  const std::pair<const char16_t*, int> alignments[] = {
      {u"l", STYLE_KW_LEFT}, {u"r", STYLE_KW_RIGHT}, {u"c", STYLE_KW_CENTER}, {u"j", STYLE_KW_JUSTIFY}};
  for (const auto& [name, keyword] : alignments) {
    ::Run* inner = page_.Element(page_.Element(body_, TAG_DIV, {{ATTR_CLASS, name}}), TAG_P);
    // The query starts at the text, moves to its P, and finds the alignment inherited from the DIV
    // around it.
    set = table.GetComputedStyle(page_.Text(inner, u"x"), 3);
    StyleValueRef value;
    ASSERT_EQ(set->GetProperty(STYLE_PROP_TEXT_ALIGN, value), 1) << U8(name);
    // An alignment keyword is read from the value's type, where the border style above was read
    // with GetKeyword.
    EXPECT_EQ(value.GetType(), keyword) << U8(name);
  }
}

TEST_F(StyleLookupTableTest, SelectorsMatchTypesClassesIdsAncestorsAndLinks) {
  page_.Style(head_,
              u"div p { color: red } div > p { margin-top: 1px } * { cursor: wait } .a.b { width: 3px }"
              u" a:link { color: blue } a:visited { color: purple } p[title] { height: 9px }"
              u" p + p { z-index: 4 } div { clear: both } P.Caps { float: left }");
  ::Run* div = page_.Element(body_, TAG_DIV);
  ::Run* direct = page_.Element(div, TAG_P, {{ATTR_CLASS, u" a  b "}});
  ::Run* span = page_.Element(div, TAG_SPAN);
  ::Run* nested = page_.Element(span, TAG_P, {{ATTR_TITLE, u"t"}, {ATTR_CLASS, u"caps"}});
  ::Run* link = page_.Element(body_, TAG_A, {{ATTR_HREF, u"x.htm"}});
  ::Run* anchor = page_.Element(body_, TAG_A, {{ATTR_NAME, u"top"}});
  ::Run* layer = page_.Element(body_, TAG_PSEUDO_XLAYERDIV);

  StyleLookupTable& table = page_.Table();
  // Both paragraphs are inside the DIV, the second with a SPAN between: the descendant selector
  // takes both, the child selector two lines on only the direct one.
  EXPECT_EQ(Value(table, direct, STYLE_PROP_COLOR), "red");
  EXPECT_EQ(Value(table, nested, STYLE_PROP_COLOR), "red");
  EXPECT_EQ(Value(table, direct, STYLE_PROP_MARGIN_TOP), "1px");
  EXPECT_EQ(Value(table, nested, STYLE_PROP_MARGIN_TOP), "<none>");
  EXPECT_EQ(Value(table, span, STYLE_PROP_CURSOR), "wait");
  // The class attribute " a  b " has spaces around and between its names; both must be found for
  // .a.b to match.
  EXPECT_EQ(Value(table, direct, STYLE_PROP_WIDTH), "3px");
  EXPECT_EQ(Value(table, nested, STYLE_PROP_WIDTH), "<none>");
  EXPECT_EQ(Value(table, link, STYLE_PROP_COLOR), "blue");
  // An A without HREF is no link, so neither :link nor :visited gives it a color.
  EXPECT_EQ(Value(table, anchor, STYLE_PROP_COLOR), "<none>");
  EXPECT_EQ(Value(table, nested, STYLE_PROP_HEIGHT), "9px");  // attribute conditions
  EXPECT_EQ(Value(table, direct, STYLE_PROP_HEIGHT), "<none>");
  EXPECT_EQ(Value(table, nested, STYLE_PROP_Z_INDEX), "<none>");  // no P before it
  EXPECT_EQ(Value(table, layer, STYLE_PROP_CLEAR), "both");       // a layer is still a DIV
  EXPECT_EQ(Value(table, nested, STYLE_PROP_FLOAT), "<none>");    // class names keep their case

  page_.SetQuirks(true);
  // The table reads the document's mode when it collects the sheets, so the switch needs an
  // invalidation to show.
  table.InvalidateStyles();
  EXPECT_EQ(Value(table, nested, STYLE_PROP_FLOAT), "left");  // but not in the compatible mode
}

// Checks that a new index does not go on with the names kept under the old one, which were left
// empty.
TEST_F(StyleLookupTableTest, AncestorSelectorsAddedLaterSeeTheAncestorsOfStylesMadeBefore) {
  // The first sheet asks nothing of ancestors: the styles are made without
  // their names, and those made after the new rule must still match it.
  ::Run* style = page_.Style(head_, u"p { color: red }");
  ::Run* div = page_.Element(body_, TAG_DIV, {{ATTR_CLASS, u"box"}, {ATTR_ID, u"main"}});
  ::Run* span = page_.Element(div, TAG_SPAN);
  ::Run* p = page_.Element(span, TAG_P);
  StyleLookupTable& table = page_.Table();
  // This query caches a style on P and on each of its ancestors while no rule asks for ancestor
  // names.
  EXPECT_EQ(Color(p), "red");
  EXPECT_EQ(Value(table, span, STYLE_PROP_WIDTH), "<none>");

  ::Run* content = style->FirstChildRaw();
  const std::u16string replacement = u"div.box p { color: green } #main > span { width: 2px } div p { height: 3px }";
  content->DeleteText(0, content->AsText()->length);
  content->InsertText(0, replacement.data(), static_cast<int>(replacement.size()));
  // The new collection raises the generation, so the styles made before and the names kept with
  // them are no longer used.
  table.InvalidateStyles();
  EXPECT_EQ(Color(p), "green");
  // The child selector needs the ID of the SPAN's parent, the DIV whose style was cached before
  // the rule existed.
  EXPECT_EQ(Value(table, span, STYLE_PROP_WIDTH), "2px");
  EXPECT_EQ(Value(table, p, STYLE_PROP_HEIGHT), "3px");
  // A child asked first, with its parent's style made since.
  ::Run* later = page_.Element(span, TAG_P);
  // The SPAN's style is cached by now, so the new paragraph is matched with the names kept there.
  EXPECT_EQ(Color(later), "green");
}

TEST_F(StyleLookupTableTest, InheritanceStopsAtTablesOnlyInTheCompatibleMode) {
  page_.Style(head_, u"body { color: red; font-size: 20px; margin-left: 5px }");
  ::Run* table = page_.Element(body_, TAG_TABLE);
  ::Run* cell = page_.Element(page_.Element(table, TAG_TR), TAG_TD);
  ::Run* paragraph = page_.Element(body_, TAG_P);
  EXPECT_EQ(Color(paragraph), "red");
  // Margins are not inherited, so the paragraph gets BODY's color but not its margin.
  EXPECT_EQ(Value(page_.Table(), paragraph, STYLE_PROP_MARGIN_LEFT), "<none>");
  // In the standard mode the color passes through TABLE and TR down to the cell.
  EXPECT_EQ(Color(cell), "red");

  page_.SetQuirks(true);
  page_.Table().InvalidateStyles();
  // In the compatible mode the table gets no parent style. The cell still inherits from its row
  // and table, but they have no color to give.
  EXPECT_EQ(Color(table), "<none>");
  EXPECT_EQ(Color(cell), "<none>");
  EXPECT_EQ(Value(page_.Table(), cell, STYLE_PROP_FONT_SIZE), "<none>");
  // A paragraph beside the table inherits from BODY as before, so the stop is at tables alone.
  EXPECT_EQ(Color(paragraph), "red");
}

// Each rule sets a different property, so one paragraph shows which sheets and blocks were taken.
TEST_F(StyleLookupTableTest, RulesForOtherMediaAreIgnored) {
  page_.Style(head_, u"p { color: red } @media print { p { color: black } } @media screen, tv { p { width: 1px } }");
  page_.Style(head_, u"p { height: 2px }", {{ATTR_MEDIA, u"print"}});
  page_.Style(head_, u"p { z-index: 3 }", {{ATTR_MEDIA, u"screen and (color), print"}});
  page_.Style(head_, u"p { clear: left }", {{ATTR_TYPE, u"text/x-other"}});
  ::Run* p = page_.Element(body_, TAG_P);
  StyleLookupTable& table = page_.Table();
  EXPECT_EQ(Value(table, p, STYLE_PROP_COLOR), "red");
  // One fitting medium in the list "screen, tv" is enough.
  EXPECT_EQ(Value(table, p, STYLE_PROP_WIDTH), "1px");
  EXPECT_EQ(Value(table, p, STYLE_PROP_HEIGHT), "<none>");
  // The list names screen with a condition and print, so this sheet applies on the screen too.
  EXPECT_EQ(Value(table, p, STYLE_PROP_Z_INDEX), "3");
  // A STYLE element of another type than CSS gives no rules.
  EXPECT_EQ(Value(table, p, STYLE_PROP_CLEAR), "<none>");

  // Pages follow the program's media type at their next query.
  SetProgramMediaType(u"PRINT");
  // No invalidation is needed: EnsureSheets compares the program's media generation at each query.
  // The name is accepted in capitals.
  EXPECT_EQ(Value(table, p, STYLE_PROP_COLOR), "black");
  EXPECT_EQ(Value(table, p, STYLE_PROP_HEIGHT), "2px");
  EXPECT_EQ(Value(table, p, STYLE_PROP_WIDTH), "<none>");
  // The media type belongs to the whole program; left at print, it would change the results of the
  // tests that run after this one.
  SetProgramMediaType(u"screen");
  EXPECT_EQ(Value(table, p, STYLE_PROP_COLOR), "red");
}

TEST_F(StyleLookupTableTest, TheCacheKeepsStylesUntilANullRunFlushesIt) {
  page_.Style(head_, u".x { color: red }");
  ::Run* first = page_.Element(body_, TAG_P, {{ATTR_CLASS, u"x"}});
  ::Run* second = page_.Element(body_, TAG_P, {{ATTR_CLASS, u"x"}});
  StyleLookupTable& table = page_.Table();
  SmartPointer<StyleSet> a = table.GetComputedStyle(first, kStyleLayout);
  // The same pointer, not just an equal style: the second query is answered from the run.
  EXPECT_EQ(table.GetComputedStyle(first, kStyleLayout), a);
  // Elements with the same rules under the same parent share one style.
  EXPECT_EQ(table.GetComputedStyle(second, kStyleLayout), a);
  EXPECT_GE(table.GetStats().cacheHits, 1);
  // HTML, BODY and the first paragraph each have their own pair of rules and parent. The second
  // paragraph repeats the pair of the first, which makes the one shared style.
  EXPECT_EQ(table.GetStats().shared, 1);

  // The null run is the request to flush, and its answer is null.
  EXPECT_FALSE(table.GetComputedStyle(nullptr, kStyleLayout));
  SmartPointer<StyleSet> b = table.GetComputedStyle(first, kStyleLayout);
  // The old style is still held by a, so its address cannot be used again and the comparison does
  // show a new set.
  EXPECT_NE(b, a);
  EXPECT_EQ(Color(first), "red");
  // The flushed style stays readable while someone holds it.
  CString text;
  EXPECT_TRUE(a->GetPropertyText(STYLE_PROP_COLOR, text));
  // Uncached flags make a new style each time.
  EXPECT_NE(table.GetComputedStyle(first, kStyleLayout | kStyleNoCache), b);
}

// The DIV offers one inherited property and one that is not, and P asks for the latter with
// "inherit", so each flag changes a different answer.
TEST_F(StyleLookupTableTest, FlagsChooseOwnRulesInheritanceAndCascadedValues) {
  page_.Style(head_, u"div { color: red; width: 4px } p { width: inherit }");
  ::Run* p = page_.Element(page_.Element(body_, TAG_DIV), TAG_P);
  StyleLookupTable& table = page_.Table();
  EXPECT_EQ(Value(table, p, STYLE_PROP_COLOR, kStyleLayout), "red");
  // Width is not inherited by itself; the 4px come from resolving "inherit" against the DIV.
  EXPECT_EQ(Value(table, p, STYLE_PROP_WIDTH, kStyleLayout), "4px");
  // With own rules alone there is no parent style, so the color is missing and "inherit" stays a
  // word.
  EXPECT_EQ(Value(table, p, STYLE_PROP_COLOR, kStyleOwnRules), "<none>");
  EXPECT_EQ(Value(table, p, STYLE_PROP_WIDTH, kStyleOwnRules), "inherit");
  // With kStyleSpecified the parent is still linked and gives the color below, but "inherit" is
  // answered as written.
  EXPECT_EQ(Value(table, p, STYLE_PROP_WIDTH, kStyleLayout | kStyleSpecified), "inherit");
  EXPECT_EQ(Value(table, p, STYLE_PROP_COLOR, kStyleLayout | kStyleSpecified), "red");
  EXPECT_EQ(Value(table, p, STYLE_PROP_COLOR, kStyleInherit), "red");
  // Without own rules P's "inherit" is not seen, and width does not come down on its own.
  EXPECT_EQ(Value(table, p, STYLE_PROP_WIDTH, kStyleInherit), "<none>");
}

TEST_F(StyleLookupTableTest, UncachedStylesMatchTheAncestorsAsTheyNowAre) {
  page_.Style(head_, u".a p { color: red } .b p { color: blue }");
  ::Run* div = page_.Element(body_, TAG_DIV, {{ATTR_CLASS, u"a"}});
  ::Run* p = page_.Element(page_.Element(div, TAG_SPAN), TAG_P);
  StyleLookupTable& table = page_.Table();
  // Before any style is cached the names come from the ancestors, after it
  // from the parent's cached style: both reach the grandparent's class.
  EXPECT_EQ(Value(table, p, STYLE_PROP_COLOR, kStyleOwnRules | kStyleNoCache), "red");
  // Inheritance makes and caches the styles of the ancestors, so the query after this one, with
  // the same flags as the first, takes its names from the SPAN's record.
  EXPECT_EQ(Value(table, p, STYLE_PROP_COLOR, kStyleLayout | kStyleNoCache), "red");
  EXPECT_EQ(Value(table, p, STYLE_PROP_COLOR, kStyleOwnRules | kStyleNoCache), "red");

  // The class changed after the names were kept: the edit drops them.
  div->SetAttribute(ATTR_CLASS, u"b", nullptr);
  // The classification also marks the DIV and what is inside it for refresh; without it the names
  // kept on the SPAN would still say class a.
  EXPECT_EQ(FindStyleSourcesInRange(StyleTestPage::Over(div)), 2);
  // The same three queries in the same order, so that both sources of the names are tried again
  // with the new class.
  EXPECT_EQ(Value(table, p, STYLE_PROP_COLOR, kStyleOwnRules | kStyleNoCache), "blue");
  EXPECT_EQ(Value(table, p, STYLE_PROP_COLOR, kStyleLayout | kStyleNoCache), "blue");
  EXPECT_EQ(Value(table, p, STYLE_PROP_COLOR, kStyleOwnRules | kStyleNoCache), "blue");
}

TEST_F(StyleLookupTableTest, EditingAStyleElementWhileStylesAreHeld) {
  ::Run* style = page_.Style(head_, u"p { color: red }");
  ::Run* p = page_.Element(body_, TAG_P);
  StyleLookupTable& table = page_.Table();
  SmartPointer<StyleSet> held = table.GetComputedStyle(p, kStyleLayout);

  // An edit of the sheet's model shows at once in the styles held.
  StyleSheet* sheet = GetStyleElementSheet(style);
  ASSERT_NE(sheet, nullptr);
  // The style set points at the sheet's declarations and has no copy of them, which is why the
  // edit shows in it.
  ASSERT_TRUE(sheet->GetRule(0)->GetDeclarations()->SetPropertyText(STYLE_PROP_COLOR, u"green"));
  CString text;
  ASSERT_TRUE(held->GetPropertyText(STYLE_PROP_COLOR, text));
  EXPECT_EQ(U8(text.View()), "green");

  // An edit of the element's text: the change is classified as a sheet
  // change; the styles held stay readable and new ones see the new text.
  ::Run* content = style->FirstChildRaw();
  const std::u16string replacement = u"p { color: blue }";
  content->DeleteText(0, content->AsText()->length);
  content->InsertText(0, replacement.data(), static_cast<int>(replacement.size()));
  // The text of a STYLE element counts as a change of a sheet, answer 1.
  EXPECT_EQ(FindStyleSourcesInRange(StyleTestPage::Over(content)), 1);
  table.InvalidateStyles();
  EXPECT_EQ(Color(p), "blue");
  // The held set keeps the old sheet's declarations alive, with the green set through the model,
  // while new queries read blue.
  ASSERT_TRUE(held->GetPropertyText(STYLE_PROP_COLOR, text));
  EXPECT_EQ(U8(text.View()), "green");

  // The element removed: its sheet goes with the next rebuild.
  EXPECT_EQ(FindStyleSourcesInRange(StyleTestPage::Over(style)), 1);
  page_.Factory().Free(style);
  table.RebuildStyles(page_.Whole());
  EXPECT_EQ(Color(p), "<none>");
  // With its one sheet gone and no STYLE attribute on the page, nothing is left that styles it.
  EXPECT_FALSE(table.HasStyles());
}

TEST_F(StyleLookupTableTest, PartialUpdateRestylesTheRangeAndWhatIsInsideIt) {
  ::Run* div = page_.Element(body_, TAG_DIV, {{ATTR_STYLE, u"color: red"}});
  ::Run* inner = page_.Element(div, TAG_P);
  ::Run* sibling = page_.Element(body_, TAG_P, {{ATTR_STYLE, u"color: olive"}});
  StyleLookupTable& table = page_.Table();
  // There is no sheet here; the STYLE attributes alone make the answer true.
  EXPECT_TRUE(table.HasStyles());
  EXPECT_EQ(Color(inner), "red");
  // Held so that the pointer can be compared after the partial update.
  SmartPointer<StyleSet> siblingStyle = table.GetComputedStyle(sibling, kStyleLayout);

  div->SetAttribute(ATTR_STYLE, u"color: navy", nullptr);
  EXPECT_EQ(FindStyleSourcesInRange(StyleTestPage::Over(div)), 2);
  // The range covers the DIV, whose inherited color its child must follow: the update marks the
  // whole subtree.
  ReapplyStylesToRange(table, StyleTestPage::Over(div));
  EXPECT_EQ(Color(div), "navy");
  EXPECT_EQ(Color(inner), "navy");
  // The same set as before, so the update left the cached style outside the range alone.
  EXPECT_EQ(table.GetComputedStyle(sibling, kStyleLayout), siblingStyle);

  // A STYLE attribute removed still counts as a change of the range.
  div->RemoveAttribute(ATTR_STYLE);
  // The attribute is gone, yet the answer is 2: the change must be found although the runs no
  // longer show it.
  EXPECT_EQ(FindStyleSourcesInRange(StyleTestPage::Over(div)), 2);
  ReapplyStylesToRange(table, StyleTestPage::Over(div));
  EXPECT_EQ(Color(inner), "<none>");

  // Classifying a change restyles what it marks: the class change shows at
  // the next query, inside the element too.
  page_.Style(head_, u".big { font-size: 20pt }");
  table.InvalidateStyles();
  // This query caches the style without the class, so the later one would show the old size if the
  // change did not drop it.
  EXPECT_EQ(Value(table, inner, STYLE_PROP_FONT_SIZE), "<none>");
  div->SetAttribute(ATTR_CLASS, u"big", nullptr);
  EXPECT_EQ(FindStyleSourcesInRange(StyleTestPage::Over(div)), 2);
  // The size reaches the child by inheritance, with no call to ReapplyStylesToRange in between.
  EXPECT_EQ(Value(table, inner, STYLE_PROP_FONT_SIZE), "20pt");

  table.SetRebuildPending();
  EXPECT_TRUE(table.IsRebuildPending());
  table.RebuildStyles(page_.Whole());
  EXPECT_FALSE(table.IsRebuildPending());
}

TEST_F(StyleLookupTableTest, FindStyleSourcesInRangeAnswersZeroOneOrTwo) {
  ::Run* style = page_.Style(head_, u"p { color: red }");
  ::Run* link = page_.Link(head_, u"site.css");
  ::Run* plain = page_.Element(body_, TAG_P);
  ::Run* plainText = page_.Text(plain, u"text");
  ::Run* styled = page_.Element(body_, TAG_DIV, {{ATTR_STYLE, u"width: 1px"}});
  ::Run* styledChild = page_.Element(styled, TAG_SPAN);
  ::Run* classed = page_.Element(body_, TAG_SPAN, {{ATTR_CLASS, u"x"}});
  ::Run* withId = page_.Element(body_, TAG_SPAN, {{ATTR_ID, u"y"}});
  ::Run* bodyStyle = page_.Style(body_, u"b { color: red }");
  ::Run* afterAll = page_.Element(body_, TAG_P);

  // Reaches from before the first run to after the last one, so both lie inside the range.
  auto range = [](::Run* start, ::Run* end) {
    RunRange r(2);
    r.Set(start, kOffsetBefore, end, kOffsetAfter, 2);
    return r;
  };
  // The answers: 0 for nothing that bears on styles, 1 when a sheet's element or text is touched,
  // 2 when only attributes of elements are. A range with both, such as the DIV with a STYLE
  // attribute up to the paragraph after the STYLE element in BODY, answers 1.
  const struct {
    const char* name;
    RunRange range;
    int expected;
  } cases[] = {
      {"plain element", StyleTestPage::Over(plain), 0},
      {"text of a plain element", StyleTestPage::Over(plainText), 0},
      {"element with a STYLE attribute", StyleTestPage::Over(styled), 2},
      {"plain run to a STYLE attribute", range(plain, styled), 2},
      {"inside an element with a STYLE attribute", StyleTestPage::Over(styledChild), 0},
      {"element with a CLASS attribute", StyleTestPage::Over(classed), 2},
      {"element with an ID attribute", StyleTestPage::Over(withId), 2},
      {"the text of a STYLE element", StyleTestPage::Over(style->FirstChildRaw()), 1},
      {"ends inside a STYLE element", range(plain, bodyStyle->FirstChildRaw()), 1},
      {"a STYLE element in HEAD", StyleTestPage::Over(style), 1},
      {"a LINK element in HEAD", StyleTestPage::Over(link), 1},
      {"the whole HEAD", StyleTestPage::Over(head_), 1},
      {"a STYLE element in BODY", range(styled, afterAll), 1},
      {"the last element", StyleTestPage::Over(afterAll), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(FindStyleSourcesInRange(c.range), c.expected) << c.name;
  // The walk mode is back at 0, so the calls above left nothing of it behind.
  EXPECT_EQ(NestedWalkMode, 0);
}

TEST_F(StyleLookupTableTest, GetStyleForTagGivesTheTagsOwnRules) {
  page_.Style(head_,
              u"a:link { color: red } a { color: blue; margin: 0 } a.x { color: green } div a { width: 1px }"
              u" h1, a { font-weight: bold } a:hover { color: lime }");
  StyleLookupTable& table = page_.Table();
  SmartPointer<StyleSet> plain = table.GetStyleForTag(TAG_A, u"");
  ASSERT_TRUE(plain);
  // Counted are the rule for a and the one for h1, a. The rules with a class, an ancestor or a
  // pseudo-class are not for the bare tag.
  EXPECT_EQ(plain->GetCount(), 2);
  CString text;
  ASSERT_TRUE(plain->GetPropertyText(STYLE_PROP_COLOR, text));
  EXPECT_EQ(U8(text.View()), "blue");
  // The width belongs to "div a", which depends on an ancestor and must not come in.
  EXPECT_FALSE(plain->GetPropertyText(STYLE_PROP_WIDTH, text));
  SmartPointer<StyleSet> link = table.GetStyleForTag(TAG_A, u"link");
  ASSERT_TRUE(link);
  ASSERT_TRUE(link->GetPropertyText(STYLE_PROP_COLOR, text));
  EXPECT_EQ(U8(text.View()), "red");
  // The pseudo-class is found in whatever case it is asked.
  SmartPointer<StyleSet> hover = table.GetStyleForTag(TAG_A, u"HOVER");
  ASSERT_TRUE(hover);
  // No rule names P, and the answer is null, not an empty set.
  EXPECT_FALSE(table.GetStyleForTag(TAG_P, u""));
}

TEST_F(StyleLookupTableTest, PositionedElementsAreListedWithTheirNewTagOrMarker) {
  page_.Style(head_, u".abs { position: absolute } .rel { position: relative }");
  ::Run* div = page_.Element(body_, TAG_DIV, {{ATTR_CLASS, u"abs"}});
  ::Run* span = page_.Element(body_, TAG_SPAN, {{ATTR_CLASS, u"rel"}});
  ::Run* layer = page_.Element(body_, TAG_PSEUDO_XLAYERDIV);
  ::Run* unchanged = page_.Element(body_, TAG_PSEUDO_XLAYERDIVREL, {{ATTR_CLASS, u"rel"}});
  ::Run* image = page_.EmptyTag(body_, TAG_IMG, {{ATTR_CLASS, u"abs"}});
  ::Run* cell = page_.Element(body_, TAG_TD, {{ATTR_CLASS, u"abs"}});
  std::vector<PositionedRunChange> changes;
  page_.Table().ListPositionedRuns(StyleTestPage::Over(body_), changes);
  // Four of the six elements. The relative layer already has the fitting tag, and a TD is not
  // positioned whatever its class says.
  ASSERT_EQ(changes.size(), 4u);
  EXPECT_EQ(changes[0].run, div);
  EXPECT_EQ(changes[0].newTag, TAG_PSEUDO_XLAYERDIV);
  EXPECT_EQ(changes[1].run, span);
  EXPECT_EQ(changes[1].newTag, TAG_PSEUDO_XLAYERSPANREL);
  EXPECT_EQ(changes[2].run, layer);
  // A layer that no rule positions goes back to the tag it stands for.
  EXPECT_EQ(changes[2].newTag, TAG_DIV);
  EXPECT_EQ(changes[3].run, image);
  // An image has no layer tag to change to, so it is listed with a marker.
  EXPECT_EQ(changes[3].marker, ATTR_ABSOLUTELY_POSITIONED);
  (void)unchanged;
  (void)cell;
}

// No rule of the sheet sets a position, so the listing may skip the styles of elements whose own
// STYLE does not name one.
TEST_F(StyleLookupTableTest, WithoutRulesThatPositionOnlyElementsStyledInPlaceAreWorkedOut) {
  page_.Style(head_, u"div { color: red } .wide { width: 10px }");
  ::Run* positioned = page_.Element(body_, TAG_DIV, {{ATTR_STYLE, u"color: green; POSITION: absolute"}});
  ::Run* outer = page_.Element(body_, TAG_DIV, {{ATTR_STYLE, u"position: relative"}});
  ::Run* inherits = page_.Element(outer, TAG_P, {{ATTR_STYLE, u"position: inherit"}});
  page_.Element(body_, TAG_DIV, {{ATTR_STYLE, u"color: green"}});
  ::Run* former = page_.Element(body_, TAG_PSEUDO_XLAYERDIV, {{ATTR_CLASS, u"wide"}});
  for (int i = 0; i < 50; ++i) page_.Element(body_, TAG_P, {{ATTR_CLASS, u"wide"}});
  page_.Table().ResetStats();
  std::vector<PositionedRunChange> changes;
  page_.Table().ListPositionedRuns(StyleTestPage::Over(body_), changes);
  // Three elements name a position in their STYLE attribute. The DIV with only a color and the
  // fifty paragraphs must not add a query; the parents' styles are made without being counted.
  EXPECT_LE(page_.Table().GetStats().queries, 3);
  ASSERT_EQ(changes.size(), 4u);
  EXPECT_EQ(changes[0].run, positioned);
  EXPECT_EQ(changes[0].newTag, TAG_PSEUDO_XLAYERDIV);
  EXPECT_EQ(changes[1].run, outer);
  EXPECT_EQ(changes[1].newTag, TAG_PSEUDO_XLAYERDIVREL);
  EXPECT_EQ(changes[2].run, inherits);
  // P says "position: inherit" and its DIV is relative, so it takes the relative marker.
  EXPECT_EQ(changes[2].marker, ATTR_RELATIVELY_POSITIONED);
  EXPECT_EQ(changes[3].run, former);
  // Found without a query: with no STYLE attribute the layer counts as static and returns to DIV.
  EXPECT_EQ(changes[3].newTag, TAG_DIV);
}

TEST_F(StyleLookupTableTest, DeepTreesAreStyledWithoutRecursion) {
  page_.Style(head_, u"body { color: red } span > span { width: 1px }");
  ::Run* parent = body_;
  // Deep enough that a climb with one call per level would risk the stack.
  for (int i = 0; i < 10000; ++i) parent = page_.Element(parent, TAG_SPAN);
  // The first query makes the styles of the whole chain, and the color passes from BODY through
  // 10,000 elements.
  EXPECT_EQ(Color(parent), "red");
  EXPECT_EQ(Value(page_.Table(), parent, STYLE_PROP_WIDTH), "1px");
  // The walk over the whole page has to manage the depth as well; the STYLE element in HEAD makes
  // the answer 1.
  EXPECT_EQ(FindStyleSourcesInRange(page_.Whole()), 1);
}

TEST_F(StyleLookupTableTest, StyleDataWalkStepStopsAtParsedStyles) {
  ::Run* plain = page_.Element(body_, TAG_P);
  ::Run* styled = page_.Element(body_, TAG_P, {{ATTR_STYLE, u"color: red"}});
  // The plain paragraph has a computed style by now but no STYLE attribute, and it is the
  // attribute that the step looks for.
  Color(plain);
  DWORD flags = 0;
  // An answer of 1 lets the walk go on and leaves the flags as they were.
  EXPECT_EQ(HasStyleDataWalkStep(plain, &flags), 1);
  EXPECT_EQ(HasStyleDataWalkStep(page_.Text(plain, u"x"), &flags), 1);
  EXPECT_EQ(flags, 0u);
  // The query parses the STYLE attribute, which the next step then finds.
  Color(styled);
  // An answer of 0 ends the walk, with the find noted in the flags as 2.
  EXPECT_EQ(HasStyleDataWalkStep(styled, &flags), 0);
  EXPECT_EQ(flags, 2u);
}

}  // namespace
