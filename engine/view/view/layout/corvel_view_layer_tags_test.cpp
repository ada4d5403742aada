// A page's positioned elements become layers as far as the view lays it
// out: those of the first screen before it is painted, the rest before a
// block past them is laid out or in idle time, and the page lays out as
// though all had been found first.
#include <string>
#include <vector>

#include "engine/layout/lines/view_block.h"
#include "engine/layout/lines/view_block_list.h"
#include "engine/model/names/tag_ids.h"
#include "engine/view/layers/layer_test_support.h"

namespace {

// A long page with positioned elements at its end, and at its start too
// when asked.
std::string PageWithLayers(bool atStart) {
  std::string body =
      atStart ? "<div id=\"top\" style=\"position:absolute; left:10px; top:10px; width:40px; height:20px\">t</div>\r\n"
              : "<div id=\"top\">t</div>\r\n";
  for (int i = 0; i < 1500; ++i) body += "<p>Paragraph " + std::to_string(i) + " of the long page.</p>\r\n";
  body +=
      "<div id=\"far\" style=\"position:absolute; left:20px; top:30px; width:40px; height:20px\">f</div>\r\n"
      "<p>after <span id=\"farspan\" style=\"position:relative; left:5px\">r</span></p>";
  return body;
}

std::vector<RECT> BlockBounds(const ViewBlockList& list) {
  std::vector<RECT> bounds;
  for (int i = 0; i < list.BlockCount(); ++i) bounds.push_back(list.Block(i)->bounds);
  return bounds;
}

bool SameBounds(const std::vector<RECT>& a, const std::vector<RECT>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].left != b[i].left || a[i].top != b[i].top || a[i].right != b[i].right || a[i].bottom != b[i].bottom)
      return false;
  return true;
}

class LayerTagsTest : public LayerViewTest {
 protected:
  // The page opened and painted, its idle time not yet run.
  bool OpenUnsettled(bool layersAtStart) {
    WritePage("tags.html", "<html><head><title>Tags</title></head><body>\r\n" + PageWithLayers(layersAtStart) +
                               "\r\n</body></html>\r\n");
    view_ = Open("tags.html");
    return view_ != nullptr;
  }

  void ExpectLayersAtEnd() {
    EXPECT_EQ(RunOf(u"far")->tag, TAG_PSEUDO_XLAYERDIV);
    EXPECT_EQ(RunOf(u"farspan")->tag, TAG_PSEUDO_XLAYERSPANREL);
    for (const char16_t* id : {u"far", u"farspan"}) EXPECT_NE(NodeOf(id), nullptr);
  }

  // The layout once all of it was laid out again from its tags as they are.
  std::vector<RECT> RebuiltLayout() {
    view_->ForceRebuild();
    double_.RunIdleUntilDone();
    PumpUntilIdle();
    return BlockBounds(*view_->GetBlockList());
  }
};

TEST_F(LayerTagsTest, TheFirstScreensLayersComeBeforeItsPaintAndTheRestInIdleTimeAsThoughFoundFirst) {
  for (const bool atStart : {false, true}) {
    SCOPED_TRACE(atStart ? "layers at the start" : "layers at the end only");
    ASSERT_TRUE(OpenUnsettled(atStart));
    EXPECT_FALSE(view_->GetBlockList()->complete);
    EXPECT_EQ(RunOf(u"top")->tag, atStart ? TAG_PSEUDO_XLAYERDIV : TAG_DIV);
    EXPECT_EQ(NodeOf(u"top") != nullptr, atStart);
    // A first screen without layers is painted before the rest of the page
    // is looked at.
    if (!atStart) EXPECT_EQ(RunOf(u"far")->tag, TAG_DIV);
    double_.RunIdleUntilDone();
    PumpUntilIdle();
    ASSERT_TRUE(view_->GetBlockList()->complete);
    ExpectLayersAtEnd();
    const std::vector<RECT> idle = BlockBounds(*view_->GetBlockList());
    EXPECT_TRUE(SameBounds(idle, RebuiltLayout()));
    EXPECT_FALSE(doc_->IsModified());
    EXPECT_FALSE(doc_->CanUndo(0));
  }
}

TEST_F(LayerTagsTest, LayingOutPastTheFirstScreenBeforeIdleTimeLooksAtTheWholePageFirst) {
  for (const bool measure : {true, false}) {
    SCOPED_TRACE(measure ? "the whole page measured" : "a caret put at the end");
    ASSERT_TRUE(OpenUnsettled(false));
    EXPECT_EQ(RunOf(u"far")->tag, TAG_DIV);
    SIZE measured{0, 0};
    if (measure)
      ASSERT_TRUE(view_->MeasureWholePage(&measured));
    else
      ASSERT_TRUE(view_->PlaceCaret(RunPos{RunOf(u"farspan")->FirstChildRaw(), 0}));
    ExpectLayersAtEnd();
    // The blocks laid out so far lie as in the layout from the settled tags.
    std::vector<RECT> laidOut = BlockBounds(*view_->GetBlockList());
    std::vector<RECT> rebuilt = RebuiltLayout();
    ASSERT_LE(laidOut.size(), rebuilt.size());
    rebuilt.resize(laidOut.size());
    EXPECT_TRUE(SameBounds(laidOut, rebuilt));
  }
}

TEST_F(LayerTagsTest, ABlockReachingPastTheStretchLookedAtIsLaidOutAgainWhenItHoldsALayer) {
  // The table is one block that starts within the first screen's stretch
  // and ends far past it, with a positioned element in its last cell.
  std::string body;
  for (int i = 0; i < 40; ++i) body += "<p>Paragraph " + std::to_string(i) + ".</p>\r\n";
  body += "<table>";
  for (int i = 0; i < 1200; ++i) body += "<tr><td>cell " + std::to_string(i) + "</td></tr>";
  body +=
      "<tr><td>last <div id=\"inside\" style=\"position:absolute; left:5px; top:5px; width:50px; height:300px\">"
      "r</div></td></tr></table>\r\n"
      "<p id=\"after\">after</p>";
  WritePage("straddle.html", "<html><head><title>Straddle</title></head><body>\r\n" + body + "\r\n</body></html>\r\n");
  // Laid out again from the settled tags in idle time, or at once when the
  // whole page is measured.
  for (const bool measure : {false, true}) {
    SCOPED_TRACE(measure ? "measured" : "idle time");
    view_ = Open("straddle.html");
    ASSERT_NE(view_, nullptr);
    EXPECT_EQ(RunOf(u"inside")->tag, TAG_DIV);
    // A caret put at the end before idle time lays the table out with the
    // element in its flow first.
    ASSERT_TRUE(view_->PlaceCaret(RunPos{RunOf(u"after")->FirstChildRaw(), 0}));
    EXPECT_EQ(RunOf(u"inside")->tag, TAG_PSEUDO_XLAYERDIV);
    if (measure) {
      SIZE measured{0, 0};
      ASSERT_TRUE(view_->MeasureWholePage(&measured));
    } else {
      double_.RunIdleUntilDone();
      PumpUntilIdle();
    }
    EXPECT_NE(NodeOf(u"inside"), nullptr);
    const std::vector<RECT> laidOut = BlockBounds(*view_->GetBlockList());
    EXPECT_TRUE(SameBounds(laidOut, RebuiltLayout()));
  }
}

}  // namespace
