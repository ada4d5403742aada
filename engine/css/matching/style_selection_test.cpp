/*
 * Checks the merged values of a selection and the values at single positions on a small page with
 * one sheet. Its three texts sit in a plain SPAN, a SPAN of class v and a B, so that a property
 * can be equal everywhere, differ, be set in one place or be missing. The first test drives one
 * record through several fills and then merges extra values; the second reads positions directly.
 */
#include "engine/css/matching/style_selection.h"

#include <gtest/gtest.h>

#include "engine/css/matching/style_lookup_table.h"
#include "engine/css/matching/style_test_page.h"
#include "engine/css/parsing/style_test_support.h"

namespace {

// The text comes back empty unless state is 1, because GetValue clears it first.
std::string Selected(const StyleValuesSelection& values, int propertyId, int& state) {
  CString text;
  state = values.GetValue(propertyId, text);
  return U8(text.View());
}

class StyleSelectionTest : public ::testing::Test {
 protected:
  StyleSelectionTest() {
    ::Run* head = page_.Element(nullptr, TAG_HEAD);
    body_ = page_.Element(nullptr, TAG_BODY);
    // The texts thus get Arial, Verdana and Arial, all three inherit red, and the third alone is
    // bold.
    page_.Style(head, u"body { font-family: Arial; color: red } .v { font-family: Verdana } b { font-weight: bold }");
    first_ = page_.Text(page_.Element(body_, TAG_SPAN), u"one");
    second_ = page_.Text(page_.Element(body_, TAG_SPAN, {{ATTR_CLASS, u"v"}}), u"two");
    bold_ = page_.Text(page_.Element(body_, TAG_B), u"three");
  }
  RunRange Between(::Run* start, ::Run* end) {
    RunRange range(2);
    // Offsets 0 and 1 differ, so even a range from a run to itself is walked as a range and not
    // taken for a caret.
    range.Set(start, 0, end, 1, 2);
    return range;
  }

  StyleTestPage page_;
  ::Run* body_;
  ::Run* first_;
  ::Run* second_;
  ::Run* bold_;
};

TEST_F(StyleSelectionTest, ARangeGivesOneValueOrSeveral) {
  StylePropertyRecordSelection record;
  record.Fill(page_.Table(), Between(first_, bold_), kStyleLayout);
  int state = 0;
  EXPECT_EQ(Selected(record, STYLE_PROP_COLOR, state), "red");
  EXPECT_EQ(state, 1);
  Selected(record, STYLE_PROP_FONT_FAMILY, state);
  EXPECT_EQ(state, 2);
  Selected(record, STYLE_PROP_FONT_WEIGHT, state);
  EXPECT_EQ(state, 2);  // set in one place only
  Selected(record, STYLE_PROP_TEXT_ALIGN, state);
  EXPECT_EQ(state, 0);

  // Reuses the record on purpose: had Fill not cleared the slots, the Verdana counted before would
  // still make this state 2.
  record.Fill(page_.Table(), Between(first_, first_), kStyleLayout);
  EXPECT_EQ(Selected(record, STYLE_PROP_FONT_FAMILY, state), "Arial");
  EXPECT_EQ(state, 1);

  // A caret reads the element that holds it.
  RunRange caret(2);
  caret.Set(bold_, 1, bold_, 1, 2);
  record.Fill(page_.Table(), caret, kStyleLayout);
  EXPECT_EQ(Selected(record, STYLE_PROP_FONT_WEIGHT, state), "bold");
  EXPECT_EQ(state, 1);

  // Values the view adds fill gaps and otherwise compete.
  record.MergeElementValue(STYLE_PROP_TEXT_ALIGN, u"center");
  EXPECT_EQ(Selected(record, STYLE_PROP_TEXT_ALIGN, state), "center");
  record.MergeElementValue(STYLE_PROP_COLOR, u"blue");
  Selected(record, STYLE_PROP_COLOR, state);
  EXPECT_EQ(state, 2);
}

TEST_F(StyleSelectionTest, ComputeStyleValuesFillsTheValuesAtAPosition) {
  StylePropertyValues values;
  // An offset within a text run does not matter; the run's parent B answers, with its own weight
  // and the inherited colour.
  ComputeStyleValues(page_.Table(), RunPos().Set(bold_, 2), values, kStyleLayout);
  CString text;
  EXPECT_EQ(values.Lookup(STYLE_PROP_FONT_WEIGHT, text), 1);
  EXPECT_EQ(U8(text.View()), "bold");
  EXPECT_EQ(values.Lookup(STYLE_PROP_COLOR, text), 1);
  EXPECT_EQ(U8(text.View()), "red");
  EXPECT_EQ(values.Lookup(STYLE_PROP_FONT_STYLE, text), 0);

  // Before an element its parent's style applies; inside, its own.
  ::Run* span = second_->parent;
  // The SPAN has class v, so the same run gives BODY's Arial before it and its own Verdana inside.
  ComputeStyleValues(page_.Table(), RunPos().Set(span, kOffsetBefore), values, kStyleLayout);
  ASSERT_EQ(values.Lookup(STYLE_PROP_FONT_FAMILY, text), 1);
  EXPECT_EQ(U8(text.View()), "Arial");
  ComputeStyleValues(page_.Table(), RunPos().Set(span, kOffsetInsideStart), values, kStyleLayout);
  ASSERT_EQ(values.Lookup(STYLE_PROP_FONT_FAMILY, text), 1);
  EXPECT_EQ(U8(text.View()), "Verdana");

  StylePropertyValue pair;
  pair.Init(STYLE_PROP_FONT_SIZE, u"12pt");
  // The literal pins the numeric id, so renumbering the properties fails here.
  EXPECT_EQ(pair.propertyId, 37);
  EXPECT_EQ(U8(pair.value.View()), "12pt");
}

}  // namespace
