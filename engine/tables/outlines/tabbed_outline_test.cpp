/*
 * Checks outlines from their plain data up to drawing. The first tests fill a TabbedOutline by
 * hand and look at merging, indexing, render flags, colours and labels. The next opens a page with
 * template, instance and span markup and follows its runs through IsOutlinedRun into an
 * aggregator. The last measures and draws a repeating region's tab, first without and then with a
 * picture source, and checks that picture references are balanced.
 */
#include "engine/tables/outlines/tabbed_outline.h"

#include <gtest/gtest.h>

#include <array>

#include "engine/edit/contexts/edit_test_page.h"
#include "engine/layout/objects/layout_image_test_support.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/tables/items/table_test_page.h"
#include "engine/tables/testing/rect_box.h"
#include "foundation/config/app_folders.h"
#include "foundation/files/file_url_paths.h"

namespace {

using Rect = TabbedOutline::AnnotatedRect;

std::vector<Box> Rects(const TabbedOutline& o) {
  std::vector<Box> out;
  for (int i = 0; i < o.RectCount(); ++i) out.push_back(BoxOf(o.GetRect(i)));
  return out;
}

// Merging has to cascade. In the third case 10-60 and 60-200 first join into a line from 10 to
// 200, and only then does that line match the edges of the one above and fold into it.
TEST(TabbedOutlineRects, TouchingRectanglesOfEqualEdgesMerge) {
  struct Case {
    const char* name;
    std::vector<Rect> in;
    std::vector<Box> out;
  };
  const Case cases[] = {
      {"three lines of equal edges", {{10, 0, 200, 16}, {10, 16, 200, 32}, {10, 32, 200, 48}}, {{10, 0, 200, 48}}},
      {"items along a line", {{10, 0, 50, 16}, {50, 0, 90, 16}, {90, 0, 200, 16}}, {{10, 0, 200, 16}}},
      {"a line built of items folds into the line above",
       {{10, 0, 200, 16}, {10, 16, 60, 32}, {60, 16, 200, 32}},
       {{10, 0, 200, 32}}},
      {"a shorter line stays apart", {{10, 0, 200, 16}, {10, 16, 120, 32}}, {{10, 0, 200, 16}, {10, 16, 120, 32}}},
      {"a gap keeps rectangles apart", {{10, 0, 200, 16}, {10, 20, 200, 36}}, {{10, 0, 200, 16}, {10, 20, 200, 36}}},
      {"rectangles of other tables or groups stay apart",
       {{10, 0, 200, 16}, {10, 16, 200, 32, nullptr, 1}, {200, 16, 300, 32, nullptr, 1, 2}},
       {{10, 0, 200, 16}, {10, 16, 200, 32}, {200, 16, 300, 32}}},
  };
  for (const Case& c : cases) {
    TabbedOutline o;
    for (const Rect& r : c.in) o.AddRect(r);
    EXPECT_EQ(Rects(o), c.out) << c.name;
  }
}

// The clamping lets a caller ask for any index without checking the count first. An outline
// without rectangles is not drawn even when its flag is set.
TEST(TabbedOutlineRects, IndexesPastTheEndGiveTheLastAndNegativeOnesNothing) {
  TabbedOutline o;
  EXPECT_EQ(BoxOf(o.GetRect(0)), (Box{0, 0, 0, 0}));
  EXPECT_FALSE(o.ShouldDraw(kRenderTemplateOutlines));
  o.AddRect({1, 2, 3, 4});
  o.AddRect({5, 6, 7, 8});
  EXPECT_EQ(BoxOf(o.GetRect(9)), (Box{5, 6, 7, 8}));
  EXPECT_EQ(BoxOf(o.GetRect(-1)), (Box{0, 0, 0, 0}));
  EXPECT_FALSE(o.ShouldDraw(0));
  EXPECT_TRUE(o.ShouldDraw(1));
  // The template bit in the key switches which render flag the outline obeys: flag 1 no longer
  // shows it, and the template flag does.
  o.key = kTemplateOutlineKeyBit | 5;
  EXPECT_FALSE(o.ShouldDraw(1));
  EXPECT_TRUE(o.ShouldDraw(kRenderTemplateOutlines));
}

TEST(TabbedOutlineLook, ColoursAndConditions) {
  EXPECT_EQ(OutlineTextColour(RGB(128, 128, 128)), RGB(255, 255, 255));
  EXPECT_EQ(OutlineTextColour(RGB(0, 0, 0)), RGB(255, 255, 255));
  // Darkness alone does not decide the text colour: this dark blue takes black text, while mid
  // grey and black take white.
  EXPECT_EQ(OutlineTextColour(RGB(0, 0, 100)), RGB(0, 0, 0));
  EXPECT_EQ(OutlineTextColour(RGB(255, 153, 0)), RGB(0, 0, 0));
  // The expected values lie seven tenths of the way to 255, rounded down: 0 gives 178, 100 gives
  // 208 and 255 stays.
  EXPECT_EQ(LightenOutlineColour(RGB(0, 100, 255)), RGB(178, 208, 255));
  EXPECT_EQ(ConditionLabel(CString(u"_document['x']")), CString(u"x"));
  EXPECT_EQ(ConditionLabel(CString(u"_document[\"name\"]")), CString(u"name"));
  EXPECT_EQ(ConditionLabel(CString(u"a == 1")), CString(u"a == 1"));
  // The quotes do not match, so the condition is kept whole as its own label.
  EXPECT_EQ(ConditionLabel(CString(u"_document['x\"]")), CString(u"_document['x\"]"));
}

class TabbedOutlineRuns : public EditTestPage {};

TEST_F(TabbedOutlineRuns, WhichRunsAreOutlinedAndHow) {
  Open(
      "<QVTemplate:Editable name=\"main\"><p>x</p></QVTemplate:Editable>"
      "<QVTemplate:Editable name=\"inl\">y</QVTemplate:Editable>"
      "<span OUTLINE=\"Box%20one\" OUTLINEID=\"7\">z</span><span>w</span>"
      "<QVTInstance:Editable name=\"m\">v</QVTInstance:Editable>");
  int kind = 0;
  int key = 0;
  int tab = 0;
  ::Run* block = FindTag(TAG_QVTEMPLATE_EDITABLE, 0);
  ASSERT_TRUE(IsOutlinedRun(block, &kind, &key, &tab));
  EXPECT_EQ(kind, kOutlineBlock);
  // A template region's key carries the template bit, whereas the span below takes its key
  // straight from OUTLINEID.
  EXPECT_NE(key & kTemplateOutlineKeyBit, 0);
  EXPECT_GT(tab, 0);
  // This region holds bare text instead of a paragraph, which makes it inline.
  ASSERT_TRUE(IsOutlinedRun(FindTag(TAG_QVTEMPLATE_EDITABLE, 1), &kind, &key, &tab));
  EXPECT_EQ(kind, kOutlineInline);
  ::Run* span = FindTag(TAG_SPAN, 0);
  ASSERT_TRUE(IsOutlinedRun(span, &kind, &key, &tab));
  EXPECT_EQ(key, 7);
  EXPECT_FALSE(IsOutlinedRun(FindTag(TAG_SPAN, 1), &kind, &key, &tab));
  // The hide attribute wins over OUTLINE and OUTLINEID, which are still present on the span.
  span->internalAttrs.SetString(ATTR_HIDE_OUTLINE, u"TRUE");
  EXPECT_FALSE(IsOutlinedRun(span, &kind, &key, &tab));
  span->internalAttrs.SetString(ATTR_HIDE_OUTLINE, u"");

  OutlineColours colours;
  TabbedOutlineAggregator outlines(colours);
  const int first = outlines.AddOutlineForRun(block);
  // Adding a run again finds its existing entry, so the count below stays at 2.
  EXPECT_EQ(outlines.AddOutlineForRun(block), first);
  EXPECT_EQ(outlines.At(first).label, CString(u"main"));
  EXPECT_EQ(outlines.At(first).colour, colours.templateRegion);
  const int boxed = outlines.AddOutlineForRun(span);
  // The attribute holds the name URL-escaped; the label shows it decoded.
  EXPECT_EQ(outlines.At(boxed).label, CString(u"Box one"));
  EXPECT_EQ(outlines.FindByKey(7), boxed);
  // The two rectangles share the edge at 16 and have equal sides, so they end up as one, 0 to 32.
  outlines.AddRectForKey(span, RECT{0, 0, 10, 16}, 7, nullptr, 0, 0);
  outlines.AddRectForKey(span, RECT{0, 16, 10, 32}, 7, nullptr, 0, 0);
  EXPECT_EQ(outlines.At(boxed).RectCount(), 1);
  EXPECT_EQ(outlines.Count(), 2);

  // An instance region holding template markup takes the second colour.
  ::Run* region = FindTag(TAG_QVTINSTANCE_EDITABLE, 0);
  TabbedOutline plain;
  ASSERT_TRUE(plain.InitFromRun(region, region, colours));
  EXPECT_EQ(plain.colour, colours.templateRegion);
  region->internalAttrs.SetString(ATTR_EDITABLE_NONPASSTHROUGH, u"1");
  // A fresh outline is initialised because the colour is chosen from the run's attributes in
  // InitFromRun.
  TabbedOutline marked;
  ASSERT_TRUE(marked.InitFromRun(region, region, colours));
  EXPECT_EQ(marked.colour, colours.markupRegion);
}

class RepeatButtons : public TableTestPage {};

TEST_F(RepeatButtons, ARepeatingRegionsTabMakesRoomForTheButtonsAndDrawsThem) {
  Open("<QVTInstance:Repeat name=\"rows\"><p>x</p></QVTInstance:Repeat>");
  OutlineColours colours;
  TabbedOutline outline;
  ASSERT_TRUE(outline.InitFromRun(FindTag(TAG_QVTINSTANCE_REPEAT, 0), nullptr, colours));
  outline.AddRect(Rect{10, 60, 200, 80});
  // Without a picture source the tab keeps only the buttons' margin.
  const RECT plain = outline.GetTabRect();

  TestPictureSource source;
  CString url;
  // Built just as GetRepeatButtonsImage builds it; with another path the drawing code would not
  // find the test picture.
  PathToFileURL((GetAppConfigurationFolder() + u"shared\\QV\\Images\\repeatButtons.gif").GetString(), url);
  TestPicture* buttons = source.AddPage(url, SIZE{29, 30});
  const RECT tab = outline.GetTabRect();
  EXPECT_EQ(tab.left, plain.left);
  // Only the picture's own width is added, since the 16-pixel margin is already in the plain tab.
  EXPECT_EQ(tab.right - plain.right, 29);
  EXPECT_EQ(tab.bottom, 60);
  EXPECT_EQ(tab.top, 60 - 34) << "as high as the picture and 4 more";
  EXPECT_EQ(outline.GetTabWidth(), tab.right - tab.left);

  outline.Draw(&dc_.dc, kRenderTemplateOutlines, false, true);
  ASSERT_EQ(buttons->draws.size(), 1u);
  // 33 is the 4-pixel margin plus the width of 29, and 32 is the 2-pixel inset plus the height of
  // 30.
  EXPECT_EQ(BoxOf(buttons->draws[0].second), (Box{tab.right - 33, tab.top + 2, tab.right - 4, tab.top + 32}));
  EXPECT_EQ(buttons->refs, 0) << "every reference taken is given back";
}

}  // namespace
