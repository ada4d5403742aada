// Panel buttons on real windows: hover while another is held, the caption
// of a disabled button, and the two frames.
#include "shell/controls/buttons/floater_button.h"

#include <gtest/gtest.h>

#include <QImage>

#include "foundation/drawing/app_colors.h"
#include "platform/gdi/sys_colors.h"
#include "shell/controls/testing/button_window.h"

namespace {

using controls_test::PixelOf;

class FloaterButtonTest : public testing::Test {
 protected:
  // A failed ASSERT leaves only this helper, and the calling test goes on.
  void Make(CFloaterButton& button, const RECT& place, const char16_t* caption, UINT id) {
    ASSERT_TRUE(button.Create(caption, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, place, &parent_, id));
  }
  static void Move(CFloaterButton& button, CPoint at) { button.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y)); }

  controls_test::ParentWindow parent_;
};

using controls_test::CountIn;

// The mouse messages are sent straight to the buttons, so the real cursor's place does not matter.
// The point (-5, 15) lies outside the button and ends the hover.
TEST_F(FloaterButtonTest, WhileOnePanelButtonIsHeldNoOtherHovers) {
  CFloaterButton held, other;
  Make(held, RECT{10, 10, 90, 40}, u"Held", 1);
  Make(other, RECT{100, 10, 180, 40}, u"Other", 2);
  Move(other, CPoint(40, 15));
  EXPECT_EQ(other.isHover, 1);
  EXPECT_EQ(::GetCapture(), other.m_hWnd) << "the hover holds the mouse";
  Move(other, CPoint(-5, 15));
  EXPECT_EQ(other.isHover, 0);
  EXPECT_NE(::GetCapture(), other.m_hWnd);

  held.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  EXPECT_TRUE(CFloaterButton::AnyButtonDown());
  Move(other, CPoint(40, 15));
  // The move is inside the second button, but OnMouseMove skips the tracking while the first is
  // held, so isHover stays 0.
  EXPECT_EQ(other.isHover, 0) << "held elsewhere";
  held.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  EXPECT_FALSE(CFloaterButton::AnyButtonDown());
  Move(other, CPoint(40, 15));
  EXPECT_EQ(other.isHover, 1);
  // Moving far outside gives up the capture, so that it is not still held when the test ends.
  Move(other, CPoint(500, 15));
}

TEST_F(FloaterButtonTest, ADisabledButtonDrawsItsCaptionInTheShadowColour) {
  const COLORREF shadow = GetAppColor(4);
  const COLORREF text = GetSysColor(COLOR_BTNTEXT);
  // If the two colours were equal, counting pixels could not tell the enabled caption from the
  // disabled one.
  ASSERT_NE(shadow, text);
  for (const bool enabled : {true, false}) {
    CFloaterButton button;
    Make(button, RECT{10, 10, 110, 40}, u"WWWW", 3);
    button.EnableWindow(enabled);
    const QImage image = controls_test::Grab(button.m_hWnd);
    // Leaving out 6 pixels on each side of the 100 by 30 button keeps the frame, which may use the
    // same colours, out of the count.
    const RECT inside{6, 6, 94, 24};
    EXPECT_EQ(CountIn(image, inside, shadow) > 0, !enabled) << enabled;
    EXPECT_EQ(CountIn(image, inside, text) > 0, enabled) << enabled;
    button.DestroyWindow();
  }
}

TEST_F(FloaterButtonTest, TheFrameIsBevelledOrNestedRectangles) {
  struct Case {
    BOOL bevelled;
    int depth;
    int y;  // on the column x = 20 of a button 30 high
    COLORREF colour;
  };
  const COLORREF highlight = GetAppColor(3), shadow = GetAppColor(4), dark = GetAppColor(2);
  // With depth 2 the rings take rows 0 and 1 at the top and rows 29 and 28 at the bottom, dark
  // outside and shadow inside. With depth 1 row 28 is already the face.
  const Case cases[] = {
      {TRUE, 1, 0, RGB(77, 77, 77)}, {TRUE, 1, 29, RGB(77, 77, 77)}, {TRUE, 1, 2, highlight},
      {FALSE, 2, 0, highlight},      {FALSE, 2, 1, highlight},       {FALSE, 2, 29, dark},
      {FALSE, 2, 28, shadow},        {FALSE, 1, 28, GetAppColor(0)},
  };
  for (const Case& c : cases) {
    CFloaterButton button;
    button.SetBevelledFrame(c.bevelled);
    button.SetBevelDepth(c.depth);
    // The empty caption leaves only frame and face on the sampled column.
    Make(button, RECT{10, 10, 110, 40}, u"", 4);
    EXPECT_EQ(PixelOf(controls_test::Grab(button.m_hWnd), 20, c.y), c.colour)
        << c.bevelled << " depth " << c.depth << " row " << c.y;
    button.DestroyWindow();
  }
}

}  // namespace
