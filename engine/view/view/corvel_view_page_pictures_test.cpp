// Pages drawn in the editing view as a browser draws them: form controls,
// the content of relatively positioned boxes and a page without a BODY.
#include <gtest/gtest.h>

#include "engine/layout/forms/view_item_form.h"
#include "engine/view/layers/layer_test_support.h"

namespace {

class ViewPagePicturesTest : public LayerViewTest {
 protected:
  // Pixels of text colour in the view rectangle.
  int InkIn(const RECT& r) const {
    int ink = 0;
    for (int y = r.top; y < r.bottom; ++y) {
      for (int x = r.left; x < r.right; ++x) {
        const QColor c = At(x, y);
        ink += c.red() < 100 && c.green() < 100 && c.blue() < 100 ? 1 : 0;
      }
    }
    return ink;
  }
  // A child window's rectangle in the view's client coordinates.
  RECT ClientRectOf(HWND child) const {
    RECT r;
    ::GetWindowRect(child, &r);
    POINT corner{r.left, r.top};
    ::ScreenToClient(view_->m_hWnd, &corner);
    return RECT{corner.x, corner.y, corner.x + (r.right - r.left), corner.y + (r.bottom - r.top)};
  }
  ViewItem* AnchorOf(::Run* run) const {
    for (ViewBlock* block : view_->GetBlockList()->blocks)
      for (ViewItem* item : block->items)
        if (item->run == run && item->type == kItemLayer) return item;
    return nullptr;
  }
};

// Each control stands over its item, shown, and draws its face: the text
// field and the button their words, the checked box its mark.
TEST_F(ViewPagePicturesTest, FormControlsAreDrawnWhereTheirElementsStand) {
  ASSERT_TRUE(OpenBody(
      "<p><input id=t type=text value=abc> <input id=c type=checkbox checked> <select id=s><option>One</select> "
      "<textarea id=a>Hello</textarea> <input id=b type=submit value=Send></p>",
      "<style>body{margin:0} p{margin:0}</style>"));
  Repaint();
  int controls = 0;
  for (ViewBlock* block : view_->GetBlockList()->blocks) {
    for (ViewItem* item : block->items) {
      if (item->type != kItemForm) continue;
      ++controls;
      FormControl* control = static_cast<ViewItemForm*>(item)->GetControl();
      const char16_t* id = item->run->GetAttribute(ATTR_ID, u"", false);
      ASSERT_NE(control, nullptr) << pl::ToUtf8(id);
      EXPECT_TRUE(control->IsWindowVisible()) << pl::ToUtf8(id);
      RECT itemRect;
      item->GetAbsoluteRect(&itemRect);
      const RECT shown = ClientRectOf(control->m_hWnd);
      EXPECT_GE(shown.left, itemRect.left) << pl::ToUtf8(id);
      // At most the check box's margin and offset in.
      EXPECT_LE(shown.left, itemRect.left + 4) << pl::ToUtf8(id);
      EXPECT_GE(shown.top, itemRect.top) << pl::ToUtf8(id);
      const std::u16string which = id;
      if (which == u"c") {
        EXPECT_EQ(At(shown.left + 5, shown.top + 5), QColor(0, 0, 0));
      } else if (which != u"s") {
        // The frame, and the words inside it.
        EXPECT_NE(At(shown.left, shown.top + 4), QColor(255, 255, 255)) << pl::ToUtf8(id);
        EXPECT_GT(InkIn(RECT{shown.left + 1, shown.top + 1, shown.right - 1, std::min(shown.bottom, shown.top + 24)}),
                  10)
            << pl::ToUtf8(id);
      }
    }
  }
  EXPECT_EQ(controls, 5);
}

// A relatively positioned box shows its words; top and left move them
// from where the flow puts the box.
TEST_F(ViewPagePicturesTest, RelativelyPositionedBoxesShowTheirContent) {
  ASSERT_TRUE(
      OpenBody("<div id=r style=\"position:relative\"><p>Inside</p></div>"
               "<div id=m style=\"position:relative;top:10px;left:20px\"><p>Moved</p></div>",
               "<style>body{margin:0} p{margin:0}</style>"));
  Repaint();
  for (const std::u16string id : {u"r", u"m"}) {
    CVLMLayerNode* node = NodeOf(id);
    ASSERT_NE(node, nullptr);
    ViewItem* anchor = AnchorOf(node->run);
    ASSERT_NE(anchor, nullptr);
    RECT flow;
    anchor->GetAbsoluteRect(&flow);
    const int dx = id == u"m" ? 20 : 0;
    const int dy = id == u"m" ? 10 : 0;
    const RECT box = node->GetRect();
    EXPECT_EQ(box.left, dx) << pl::ToUtf8(id);
    EXPECT_EQ(box.top, flow.top + dy) << pl::ToUtf8(id);
    // The first line's words, inside the box and nowhere left of it.
    EXPECT_GT(InkIn(RECT{box.left, box.top, box.left + 80, box.top + 16}), 20) << pl::ToUtf8(id);
    if (dx) {
      EXPECT_EQ(InkIn(RECT{0, box.top, dx, box.top + 16}), 0);
    }
  }
}

// A server-side include without HTML or BODY shows its content as a page,
// and is written back as it was read.
TEST_F(ViewPagePicturesTest, APageWithoutBodyShowsItsContent) {
  const std::string fragment = "<!-- shared -->\r\n<div id=\"footer\">\r\n  <p>Fragment</p>\r\n</div>\r\n";
  WritePage("fragment.html", fragment);
  view_ = Open("fragment.html");
  ASSERT_NE(view_, nullptr);
  double_.RunIdleUntilDone();
  PumpUntilIdle();
  Repaint();
  EXPECT_NE(FindById(doc_->GetBodyRun(), u"footer"), nullptr);
  EXPECT_GT(InkIn(RECT{0, 0, 200, 60}), 20);
  EXPECT_EQ(SourceOf(*doc_), fragment);
}

}  // namespace
