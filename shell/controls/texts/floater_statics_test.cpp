// Panel statics on real windows: the panel face they answer their owner's
// colour question with, and the picture control with and without a picture.
#include "shell/controls/texts/floater_statics.h"

#include <gtest/gtest.h>

#include <QImage>

#include "foundation/drawing/app_colors.h"
#include "shell/controls/testing/button_window.h"
#include "shell/controls/testing/scratch_bitmaps.h"

namespace {

using controls_test::PixelOf;

// Each test gets a fresh parent window, which outlives the controls because they are locals of the
// test body.
class FloaterStaticsTest : public testing::Test {
 protected:
  controls_test::ParentWindow parent_;
};

TEST_F(FloaterStaticsTest, PanelStaticsAnswerTheirOwnersColourQuestionWithThePanelFace) {
  CFloaterStatic text;
  CFloaterStaticBitmap picture;
  // The counterexample: an ordinary static must neither answer with the panel face nor make the
  // background transparent.
  CStatic plain;
  ASSERT_TRUE(text.Create(u"Text", WS_CHILD | WS_VISIBLE | SS_LEFT, RECT{0, 0, 60, 20}, &parent_, 1));
  ASSERT_TRUE(picture.Create(u"", WS_CHILD | WS_VISIBLE | SS_LEFT, RECT{0, 30, 60, 50}, &parent_, 2));
  ASSERT_TRUE(plain.Create(u"Plain", WS_CHILD | WS_VISIBLE | SS_LEFT, RECT{0, 60, 60, 80}, &parent_, 3));
  controls_test::Canvas canvas(10, 10, controls_test::kWhite);
  struct Case {
    CWnd* control;
    bool own;
  };
  for (const Case& c : {Case{&text, true}, Case{&picture, true}, Case{&plain, false}}) {
    // Reset for each case, so that TRANSPARENT left by the previous control cannot pass for this
    // one's doing.
    canvas.dc.SetBkMode(OPAQUE);
    // The question goes to the parent, as a real static would send it, and reaches the control by
    // reflection.
    const auto brush = reinterpret_cast<HBRUSH>(parent_.SendMessage(
        WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(canvas.dc.m_hDC), reinterpret_cast<LPARAM>(c.control->m_hWnd)));
    LOGBRUSH described{};
    // A null brush counts as not solid, so the plain static may answer with anything but a solid
    // brush of the face colour.
    const bool solid = brush && ::GetObjectW(brush, sizeof(described), &described) && described.lbStyle == BS_SOLID;
    EXPECT_EQ(solid && described.lbColor == GetAppColor(0), c.own) << c.control->GetDlgCtrlID();
    EXPECT_EQ(::GetBkMode(canvas.dc.m_hDC) == TRANSPARENT, c.own) << c.control->GetDlgCtrlID();
  }
}

TEST_F(FloaterStaticsTest, APictureShowsAtItsOwnSizeAndWithoutOneTheControlPaintsPlain) {
  CFloaterStaticBitmap picture;
  ASSERT_TRUE(picture.Create(u"", WS_CHILD | WS_VISIBLE | SS_LEFT, RECT{10, 10, 70, 40}, &parent_, 1));
  controls_test::FakePicture blue(SIZE{20, 12}, controls_test::kBlue);
  const COLORREF face = GetAppColor(0) & 0x00FFFFFF;
  const QImage empty = controls_test::Grab(picture.m_hWnd);
  EXPECT_EQ(PixelOf(empty, 5, 5), face);
  // Inside the 60 by 30 control but beyond the 20 by 12 picture set later, so the face must cover
  // more than the picture's area.
  EXPECT_EQ(PixelOf(empty, 55, 25), face);

  picture.SetImage(&blue);
  RECT place;
  picture.GetWindowRect(&place);
  parent_.ScreenToClient(reinterpret_cast<POINT*>(&place.left));
  EXPECT_EQ(place.left, 10) << "not moved";
  EXPECT_EQ(place.right - place.left, 20);
  picture.GetClientRect(&place);
  EXPECT_EQ(place.bottom, 12);
  // SetImage resizes with SWP_NOREDRAW, so the repaint has to be asked for.
  picture.Invalidate();
  EXPECT_EQ(PixelOf(controls_test::Grab(picture.m_hWnd), 5, 5), controls_test::kBlue);

  controls_test::Canvas printed(30, 30, controls_test::kWhite);
  picture.SendMessage(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(printed.dc.m_hDC), PRF_CLIENT);
  // Pixel (19, 11) is the last inside 20 by 12; (20, 12) lies just past that corner, where the
  // canvas must stay white.
  EXPECT_EQ(printed.At(19, 11), controls_test::kBlue);
  EXPECT_EQ(printed.At(20, 12), controls_test::kWhite) << "at its own size";

  // Clearing must release whatever references the control took, bringing the count back to 0 while
  // blue still exists; blue is destroyed before picture.
  picture.SetImage(nullptr);
  picture.Invalidate();
  EXPECT_EQ(PixelOf(controls_test::Grab(picture.m_hWnd), 5, 5), face) << "plain again";
  EXPECT_EQ(blue.references, 0);
}

}  // namespace
