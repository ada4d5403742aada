// What a layer paints of its own box: its CSS border, and the selection's
// handles only in a view that edits.
#include "engine/view/layers/layer_test_support.h"

namespace {

const QColor kRed(255, 0, 0);
const QColor kWhite(255, 255, 255);

// A view that shows its page for reading only.
class ReadingView : public CZCorvelView {
  DECLARE_DYNCREATE(ReadingView)

 public:
  bool BrowsesOnly() const override { return true; }
};
IMPLEMENT_DYNCREATE(ReadingView, CZCorvelView)

constexpr const char* kBorderedLayer =
    "<div id=\"box\" style=\"position:absolute; left:40px; top:50px; width:120px; height:80px; "
    "border: 4px solid #FF0000\">b</div>";

TEST_F(LayerViewTest, APositionedBoxPaintsItsSolidBorder) {
  ASSERT_TRUE(OpenBody(kBorderedLayer));
  view_->SetShowLayerBorders(false);
  const CVLMLayerNode* box = NodeOf(u"box");
  ASSERT_TRUE(box && box->box);
  const RECT r = box->GetRect();
  Repaint();
  const int midX = (r.left + r.right) / 2, midY = (r.top + r.bottom) / 2;
  EXPECT_EQ(At(midX, r.top + 1), kRed) << "top";
  EXPECT_EQ(At(r.right - 2, midY), kRed) << "right";
  EXPECT_EQ(At(midX, r.bottom - 2), kRed) << "bottom";
  EXPECT_EQ(At(r.left + 1, midY), kRed) << "left";
  EXPECT_EQ(At(r.left + 6, r.bottom - 6), kWhite) << "inside the border";
  EXPECT_EQ(At(r.left - 2, midY), kWhite) << "outside the border";
}

TEST_F(LayerViewTest, AReadingViewDrawsNoHandlesOnASelectedLayer) {
  for (const bool reading : {false, true}) {
    SCOPED_TRACE(reading ? "reading" : "editing");
    ASSERT_TRUE(OpenBody(kBorderedLayer, "", RUNTIME_CLASS(CZCorvelDoc),
                         reading ? RUNTIME_CLASS(ReadingView) : RUNTIME_CLASS(CZCorvelView)));
    view_->SetShowLayerBorders(false);
    Layers()->SelectLayer(RunOf(u"box"), 1, true);
    const RECT r = NodeOf(u"box")->GetRect();
    Repaint();
    // The top-left handle stands across the corner, outside the border too.
    EXPECT_EQ(At(r.left - 3, r.top - 2) == kWhite, reading);
    CloseAll();
  }
}

}  // namespace
