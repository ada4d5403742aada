// Drawing a new layer with the rubber band on a real view: the status bar
// shows the band's size whichever way it is dragged, the corner is kept
// visible through the view's scroller, releasing inserts the layer the band
// spans, and a band the layout table refuses collapses onto its anchor.
#include <string>

#include "engine/model/names/tag_ids.h"
#include "engine/tables/items/table_geometry.h"
#include "engine/view/layers/layer_test_support.h"
#include "engine/view/selection/rubber_band_feedback.h"
#include "foundation/drawing/dc32.h"
#include "platform/afx/status_bar.h"

namespace {

// The scroller is a plain function pointer, so the lambdas in the tests cannot capture the fixture
// and reach its vector through this pointer.
std::vector<POINT>* scrolledCorners = nullptr;

class RubberBandTest : public LayerViewTest {
 protected:
  RubberBandTest() { scrolledCorners = &scrolled; }
  ~RubberBandTest() override {
    // The scroller outlives the test, so it is reset before the vector it writes to is gone; a
    // later drag would otherwise write through a dead pointer.
    SetRubberBandScroller(nullptr);
    scrolledCorners = nullptr;
  }
  std::vector<POINT> scrolled;
};

TEST_F(RubberBandTest, TheBandsSizeShowsWhileDraggingAndReleasingInsertsTheLayer) {
  ASSERT_TRUE(OpenBody("<p>Some text to draw over.</p>"));
  CStatusBar status;
  ASSERT_TRUE(status.Create(frame_));
  // A single pane, because the frame's message text goes to pane 0, which the tests read back.
  const UINT panes[] = {ID_SEPARATOR};
  status.SetIndicators(panes, 1);
  SetRubberBandScroller([](CorvelView*, POINT corner) { scrolledCorners->push_back(corner); });
  CClientDC32 dc(view_);
  view_->PrepareDC32(&dc, nullptr);

  RubberBand band;
  // The band starts empty on its anchor, so each size expected below is measured from 100, 100.
  band.rect = RECT{100, 100, 100, 100};
  band.active = 1;
  // Right and up from the anchor: 140 - 100 gives 40 and 75 - 100 gives -25, shown without its
  // sign as 25.
  TrackResizeFeedback(view_, &dc, POINT{140, 75}, band);
  EXPECT_EQ(status.GetPaneText(0), CString(u"40 x 25"));
  EXPECT_EQ(band.rect.right, 140);
  EXPECT_EQ(band.rect.bottom, 75);
  // Across the anchor to the left and down: 70 - 100 gives -30 and 130 - 100 gives 30. The stored
  // corner stays unordered.
  TrackResizeFeedback(view_, &dc, POINT{70, 130}, band);
  EXPECT_EQ(status.GetPaneText(0), CString(u"30 x 30"));
  // One scroll call for each move, and each gets the moving corner rather than the anchor.
  ASSERT_EQ(scrolled.size(), 2u);
  EXPECT_EQ(scrolled[1].x, 70);
  EXPECT_EQ(scrolled[1].y, 130);

  // This point was never tracked, so the saved size of 60 by 50 (160 - 100 and 150 - 100) proves
  // that the release sets the far corner.
  EndResizeFeedback(view_, &dc, POINT{160, 150}, band);
  EXPECT_EQ(band.active, 0);
  EXPECT_TRUE(band.rect.left == 0 && band.rect.top == 0 && band.rect.right == 0 && band.rect.bottom == 0);
  // Pending work is run before saving, so that the file is written from a settled document.
  PumpUntilIdle();
  ASSERT_TRUE(doc_->OnSaveDocument(CString(pl::FromUtf8(SitePath("layers.html")))));
  const std::string saved = pl::ReadFileBytes(SitePath("layers.html"));
  EXPECT_NE(saved.find("Layer1"), std::string::npos);
  EXPECT_NE(saved.find("width:60px"), std::string::npos) << saved;
  EXPECT_NE(saved.find("height:50px"), std::string::npos) << saved;
  status.DestroyWindow();
}

}  // namespace

TEST_F(RubberBandTest, ABandTheLayoutTableRefusesCollapsesOntoItsAnchor) {
  ASSERT_TRUE(
      OpenBody("<p>Above the table.</p><table border=\"1\" cellspacing=\"2\" width=\"300\">"
               "<tr><td height=\"100\">Cell</td></tr></table>"));
  ::Run* table = nullptr;
  // Looks only at the body's direct children, which is enough for the markup above, and stops at
  // the first table.
  for (::Run* child = doc_->GetBodyRun()->FirstChildRaw(); child && !table; child = child->NextRaw())
    if (child->IsTagged() && child->tag == TAG_TABLE) table = child;
  ASSERT_NE(table, nullptr);
  TableGeometry* geometry = view_->GetTableGeometry(table);
  ASSERT_NE(geometry, nullptr) << "the laid-out table keeps its geometry in the view";
  // Tracking the geometry is what brings the table into play: without it the band would not be
  // tested against the table at all.
  view_->SetTrackedTableGeometry(geometry);
  CStatusBar status;
  ASSERT_TRUE(status.Create(frame_));
  const UINT panes[] = {ID_SEPARATOR};
  status.SetIndicators(panes, 1);
  SetRubberBandScroller([](CorvelView*, POINT corner) { scrolledCorners->push_back(corner); });
  CClientDC32 dc(view_);
  view_->PrepareDC32(&dc, nullptr);
  // Anchored above the table, the band cannot reach into its grid.
  const RECT outer = geometry->outerRect;
  // The anchor lies 30 above the table and the pointer goes to 40 below its top edge, so the band
  // asked for would cross that edge.
  const POINT anchor{outer.left + 20, outer.top - 30};
  RubberBand band;
  band.rect = RECT{anchor.x, anchor.y, anchor.x, anchor.y};
  band.active = 1;
  TrackResizeFeedback(view_, &dc, POINT{outer.left + 60, outer.top + 40}, band);
  // Left/top must stay on the anchor too, so that a later move can open the band again from the
  // same place.
  EXPECT_EQ(status.GetPaneText(0), CString(u"0 x 0"));
  EXPECT_EQ(band.rect.left, anchor.x);
  EXPECT_EQ(band.rect.top, anchor.y);
  EXPECT_EQ(band.rect.right, anchor.x);
  EXPECT_EQ(band.rect.bottom, anchor.y);
  // The tracked geometry is cleared again so that the view does not go into teardown still
  // tracking the table.
  view_->SetTrackedTableGeometry(nullptr);
  status.DestroyWindow();
}
