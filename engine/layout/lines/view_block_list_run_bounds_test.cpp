// The rectangles a laid-out list gives a run: its box, or the items it shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/layout/boxes/css_page_test_support.h"
#include "engine/model/names/tag_ids.h"

namespace {

TEST(RunBounds, ABoxRunAnswersItsPaddingAndBorderRectangles) {
  CssPage page;
  page.Styled(page.body, TAG_P, u"margin: 0", u"above");
  ::Run* div = page.Styled(page.body, TAG_DIV, u"border: 3px solid black; padding: 5px; margin: 0", u"boxed");
  page.Layout(300);
  ViewItem* text = nullptr;
  for (ViewBlock* block : page.list.blocks)
    for (ViewItem* item : block->items)
      if (item->run == div) text = item;
  ASSERT_NE(text, nullptr);
  RECT item;
  text->GetAbsoluteRect(&item);

  RECT padding{}, border{};
  ASSERT_EQ(page.list.GetRunBounds(div, &padding, &border), 1);
  EXPECT_EQ(padding.left, border.left + 3);
  EXPECT_EQ(padding.top, border.top + 3);
  EXPECT_EQ(padding.right, border.right - 3);
  EXPECT_EQ(padding.bottom, border.bottom - 3);
  // The padding rectangle holds the text 5 pixels in, in view coordinates.
  EXPECT_EQ(item.left, padding.left + 5);
  EXPECT_EQ(item.top, padding.top + 5);
  EXPECT_GT(border.top, 0);  // below the first paragraph
}

TEST(RunBounds, AnInlineRunAnswersTheUnionOfItsItems) {
  CssPage page;
  ::Run* p = page.Styled(page.body, TAG_P, u"margin: 0", u"lead");
  page.doc.Element(p, TAG_BR);
  ::Run* span = page.Styled(p, TAG_SPAN, u"", u"one two three four five six");
  page.doc.Element(p, TAG_BR);
  page.doc.Text(p, u"tail");
  page.Layout(120);
  std::vector<RECT> lines;
  for (ViewBlock* block : page.list.blocks)
    for (ViewItem* item : block->items) {
      RECT r;
      item->GetAbsoluteRect(&r);
      if (lines.empty() || lines.back().top != r.top)
        lines.push_back(r);
      else
        lines.back().right = std::max(lines.back().right, r.right);
    }
  // lead, the span over two lines, then tail.
  ASSERT_GE(lines.size(), 4u);

  RECT padding{}, border{};
  ASSERT_EQ(page.list.GetRunBounds(span, &padding, &border), 1);
  EXPECT_EQ(padding.left, border.left);
  EXPECT_EQ(padding.top, border.top);
  EXPECT_EQ(padding.right, border.right);
  EXPECT_EQ(padding.bottom, border.bottom);
  EXPECT_EQ(padding.top, lines[1].top);
  EXPECT_EQ(padding.bottom, lines[2].bottom);
  EXPECT_EQ(padding.left, 0);
  EXPECT_GT(padding.right, 0);
}

// The rectangle of the index'th item of the list, in view coordinates.
RECT ItemRectAt(CssPage& page, size_t index) {
  RECT r{-1, -1, -1, -1};
  for (ViewBlock* block : page.list.blocks)
    for (ViewItem* item : block->items)
      if (index-- == 0) {
        item->GetAbsoluteRect(&r);
        return r;
      }
  return r;
}

// A legend in its field set's top border answers its own rectangle: not the
// field set's top padding the layout puts below it, nor the reach down
// through a top border thicker than itself, across whose middle it stands.
TEST(RunBounds, ALegendInItsFieldSetsTopBorderAnswersItsOwnRectangle) {
  struct Case {
    const char16_t* fieldSetStyle;
    int border;
  };
  for (const Case& c : {Case{u"border: 2px solid black; padding: 10px; margin: 0", 2},
                        Case{u"border: 40px solid black; padding: 10px; margin: 0", 40}}) {
    CssPage page;
    ::Run* fieldSet = page.Styled(page.body, TAG_FIELDSET, c.fieldSetStyle, nullptr);
    ::Run* legend = page.Styled(fieldSet, TAG_LEGEND, u"padding: 0 2px", u"Legend");
    page.Styled(fieldSet, TAG_P, u"margin: 0", u"Inside");
    page.Layout(300);
    const RECT words = ItemRectAt(page, 0);  // the legend's line
    const RECT after = ItemRectAt(page, 1);  // the paragraph's
    RECT setPadding{}, setBorder{}, padding{}, border{};
    ASSERT_EQ(page.list.GetRunBounds(fieldSet, &setPadding, &setBorder), 1);
    ASSERT_EQ(page.list.GetRunBounds(legend, &padding, &border), 1);
    const int height = words.bottom - words.top;
    EXPECT_EQ(border.top, setBorder.top + std::max(0, (c.border - height) / 2));
    EXPECT_EQ(padding.top, words.top);
    EXPECT_EQ(padding.bottom, words.bottom);
    EXPECT_EQ(border.bottom, words.bottom);
    // As wide as its words, "Legend" of 8-pixel glyphs, and its paddings.
    EXPECT_EQ(padding.right - padding.left, 2 + 6 * 8 + 2);
    // The field set's content starts below the border and the padding.
    EXPECT_EQ(after.top, setBorder.top + std::max(c.border, height) + 10);
  }
}

// A legend taller than one line of its font, by larger words after its
// first or by words that wrap, stands across a thicker top border's middle by its own height.
TEST(RunBounds, ALegendTallerThanALineIsCentredInItsFieldSetsBorderByItsHeight) {
  for (const bool larger : {true, false}) {
    SCOPED_TRACE(larger ? "larger words" : "wrapping words");
    CssPage page;
    ::Run* fieldSet = page.Styled(page.body, TAG_FIELDSET, u"border: 80px solid black; padding: 0; margin: 0", nullptr);
    ::Run* legend = page.Styled(fieldSet, TAG_LEGEND, u"padding: 0 2px", larger ? u"x " : u"Legend words");
    if (larger) page.Styled(legend, TAG_SPAN, u"font-size: 40px", u"Big");
    page.Styled(fieldSet, TAG_P, u"margin: 0", u"Inside");
    page.Layout(160 + 80);
    RECT setPadding{}, setBorder{}, padding{}, border{};
    ASSERT_EQ(page.list.GetRunBounds(fieldSet, &setPadding, &setBorder), 1);
    ASSERT_EQ(page.list.GetRunBounds(legend, &padding, &border), 1);
    const int height = border.bottom - border.top;
    EXPECT_GE(height, 32);
    EXPECT_EQ(border.top, setBorder.top + (80 - height) / 2);
    // The paragraph's line comes after the legend's one or two.
    EXPECT_EQ(ItemRectAt(page, larger ? 1 : 2).top, setBorder.top + 80);
  }
}

TEST(RunBounds, ARunTheListDoesNotShowAnswersNothing) {
  CssPage page;
  page.Styled(page.body, TAG_P, u"", u"shown");
  page.Layout(300);
  StyleTestPage other;
  ::Run* stray = other.Element(nullptr, TAG_SPAN);
  RECT padding{1, 2, 3, 4}, border{1, 2, 3, 4};
  EXPECT_EQ(page.list.GetRunBounds(stray, &padding, &border), 0);
  EXPECT_EQ(page.list.GetRunBounds(nullptr, &padding, &border), 0);
  EXPECT_EQ(padding.left, 1);  // untouched

  // Without a view the list cannot map a stretch.
  ViewBlockList bare(POINT{0, 0});
  EXPECT_EQ(bare.GetRunBounds(page.body->FirstChildRaw(), &padding, &border), 0);
}

}  // namespace
