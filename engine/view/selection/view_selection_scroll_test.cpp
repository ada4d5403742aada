// Scrolling the selection into view on a real view: typing below the
// visible part brings the caret up, a partly visible caret stays unless
// forced, a caret above the view can be centred, and a selected layer is
// never scrolled to.
#include "engine/view/layers/layer_test_support.h"

namespace {

class ScrollIntoViewTest : public LayerViewTest {
 protected:
  // A page with a layer at its top and paragraphs below, the caret in
  // paragraph n.
  ViewSelectionController* OpenAtParagraph(int n) {
    std::string body =
        "<div id=\"top\" style=\"position:absolute; left:10px; top:10px; width:50px; "
        "height:50px\"></div>\r\n";
    for (int i = 0; i < 200; ++i) body += "<p>Paragraph " + std::to_string(i) + " of the long page.</p>\r\n";
    if (!OpenBody(body)) return nullptr;
    ::Run* text =
        FindText(doc_->GetBodyRun(), u"Paragraph " + std::u16string(CString(std::to_string(n).c_str()).View()) + u" ");
    if (!text || !view_->PlaceCaret(RunPos{text, 0})) return nullptr;
    return view_->GetViewSelection();
  }
  RECT Visible() const {
    RECT r;
    view_->GetVisibleRect(&r);
    return r;
  }
  int BottomMargin() const {
    int l = 0, t = 0, r = 0, b = 0;
    view_->GetPageMargins(&l, &t, &r, &b);
    return b;
  }
};

TEST_F(ScrollIntoViewTest, TypingAtACaretBelowTheViewBringsItIntoView) {
  ViewSelectionController* selection = OpenAtParagraph(120);
  ASSERT_NE(selection, nullptr);
  ASSERT_GT(selection->startCaret.top, Visible().bottom);
  Type(view_, "x");
  PumpUntilIdle();
  ASSERT_TRUE(selection->IsCaret());
  const RECT visible = Visible();
  EXPECT_GE(selection->startCaret.top, visible.top);
  EXPECT_LE(selection->startCaret.bottom, visible.bottom);
  EXPECT_EQ(view_->GetScrollPosition().y,
            selection->startCaret.bottom + BottomMargin() - (visible.bottom - visible.top));
}

TEST_F(ScrollIntoViewTest, APartlyVisibleCaretStaysUnlessForcedAndOneAboveTheViewCanBeCentred) {
  ViewSelectionController* selection = OpenAtParagraph(60);
  ASSERT_NE(selection, nullptr);
  const RECT caret = selection->startCaret;
  const int height = Visible().bottom - Visible().top;
  // The caret's top 10 pixels show at the bottom of the view, reaching
  // into the 5-pixel inset; 3 would not.
  view_->ScrollToPosition(POINT{0, caret.top + 3 - height});
  selection->ScrollIntoView(view_, false, false);
  EXPECT_EQ(view_->GetScrollPosition().y, caret.bottom + BottomMargin() - height);
  view_->ScrollToPosition(POINT{0, caret.top + 10 - height});
  const int partly = view_->GetScrollPosition().y;
  selection->ScrollIntoView(view_, false, false);
  EXPECT_EQ(view_->GetScrollPosition().y, partly);
  selection->ScrollIntoView(view_, true, false);
  EXPECT_EQ(view_->GetScrollPosition().y, caret.bottom + BottomMargin() - height);

  view_->ScrollToPosition(POINT{0, caret.bottom + 2 * height});
  int left = 0, top = 0, right = 0, bottom = 0;
  view_->GetPageMargins(&left, &top, &right, &bottom);
  selection->ScrollIntoView(view_, false, true);
  EXPECT_EQ(view_->GetScrollPosition().y, caret.top - top - height / 2);
}

TEST_F(ScrollIntoViewTest, ASelectedLayerIsNeverScrolledTo) {
  ViewSelectionController* selection = OpenAtParagraph(120);
  ASSERT_NE(selection, nullptr);
  Layers()->SelectLayer(RunOf(u"top"), 1, true);
  selection->ScrollIntoView(view_, true, false);
  EXPECT_EQ(view_->GetScrollPosition().y, 0);
  selection->noAutoScroll = 1;
  Layers()->SelectLayer(nullptr, 0, true);
  selection->ScrollIntoView(view_, true, false);
  EXPECT_EQ(view_->GetScrollPosition().y, 0) << "nor while scrolling is off";
  selection->noAutoScroll = 0;
  selection->ScrollIntoView(view_, true, false);
  EXPECT_GT(view_->GetScrollPosition().y, 0);
}

}  // namespace
