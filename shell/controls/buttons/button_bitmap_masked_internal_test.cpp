/*
 * Checks the button's size, its painted pixels and its toggle behaviour. The pictures come from a
 * scratch library built once for the suite and loaded by id through SetImages. Painting is tested
 * by calling Paint on a canvas without any window, while sizing and clicking use a real child
 * window and mouse messages.
 */
#include "shell/controls/buttons/button_bitmap_masked_internal.h"

#include <gtest/gtest.h>

#include "foundation/drawing/app_colors.h"
#include "platform/base/time/clock.h"
#include "shell/controls/testing/button_window.h"
#include "shell/controls/testing/scratch_bitmaps.h"

namespace {

using controls_test::Canvas;
using controls_test::Mouse;
using controls_test::PaletteBmp;

using controls_test::kBlue;
using controls_test::kGreen;
using controls_test::kRed;
using controls_test::kWhite;
constexpr int kNormal = 100, kPressed = 101, kDisabled = 102;

// Counts the BM_SETCHECK messages that SetCheck sends to its own window, and passes each on to the
// base handling.
class CheckCountingButton : public CButtonBitmapMaskedInternal {
 public:
  int checkMessages = 0;

 protected:
  LRESULT OnSetCheck(WPARAM, LPARAM) {
    ++checkMessages;
    return Default();
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CheckCountingButton, CButtonBitmapMaskedInternal)
ON_MESSAGE(BM_SETCHECK, OnSetCheck)
END_MESSAGE_MAP()

// Solid 16 x 16 pictures: normal red, pressed green, disabled blue.
class InternalButtonTest : public testing::Test {
 protected:
  // The lambdas return a palette index for each pixel: 1 is red, 3 green and 2 blue. None of the
  // pictures contains the white key colour used below, so they are drawn without holes.
  static void SetUpTestSuite() {
    gdi::EnsureGuiApplication();
    scratch_ = new controls_test::ScratchLibrary;
    scratch_->Add(kNormal, PaletteBmp(16, 16, [](int, int) { return 1; }));
    scratch_->Add(kPressed, PaletteBmp(16, 16, [](int, int) { return 3; }));
    scratch_->Add(kDisabled, PaletteBmp(16, 16, [](int, int) { return 2; }));
    scratch_->Load();
  }
  static void TearDownTestSuite() { delete scratch_; }
  static controls_test::ScratchLibrary* scratch_;
  pl::VirtualClock clock_;
};

controls_test::ScratchLibrary* InternalButtonTest::scratch_ = nullptr;

TEST_F(InternalButtonTest, SizesToThePictureAndItsBorder) {
  controls_test::ParentWindow parent;
  CButtonBitmapMaskedInternal button;
  ASSERT_TRUE(button.Create(u"", WS_CHILD | WS_VISIBLE, RECT{10, 10, 60, 60}, &parent, 1001));
  ASSERT_TRUE(button.SetImages(kNormal, 0, 0, kWhite));
  // The side is 16 plus twice the thickness: 16 + 2 * 3 = 22 for type 2. Type 5 must follow type
  // 1, as it takes over that thickness of 1 and so gives 18.
  struct Case {
    int type;
    int side;
  } cases[] = {{2, 22}, {0, 16}, {1, 18}, {5, 18}};  // other types keep the last thickness
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    button.SetBorderType(c.type);
    RECT r;
    button.GetWindowRect(&r);
    EXPECT_EQ(r.right - r.left, c.side);
    EXPECT_EQ(r.bottom - r.top, c.side);
  }
}

TEST_F(InternalButtonTest, PaintsEachStateWithItsPictureFillAndBorder) {
  Canvas probe(4, 4, kWhite);
  COLORREF face, highlight, shadow, darkShadow;
  GetAppColors(&probe.dc, &face, &highlight, &shadow, &darkShadow);
  PopAppPalette(&probe.dc);
  // With a border of 1 the picture covers pixels 1 to 16, so (17,17) shows the fill. The normal
  // picture standing in for the pressed one is nudged to 2 to 17, so there (1,1) shows the fill
  // and (17,17) the picture. The corner belongs to the frame: highlight when raised, dark shadow
  // when sunken.
  struct Case {
    const char* name;
    bool pressedPicture, toggle, checked, down, disabled;
    COLORREF at1, at2, at17, corner;  // pixels (1,1), (2,2), (17,17) and (0,0) of a 19 x 19 button
  } cases[] = {
      {"normal", false, false, false, false, false, kRed, kRed, face, highlight},
      {"disabled without its picture", false, false, false, false, true, face, face, face, highlight},
      {"pressed without its picture", false, false, false, true, false, face, kRed, kRed, darkShadow},
      {"pressed with its picture", true, false, false, true, false, kGreen, kGreen, face, darkShadow},
      {"checked toggle", false, true, true, false, false, highlight, kRed, kRed, darkShadow},
      {"unchecked toggle", false, true, false, false, false, kRed, kRed, face, highlight},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Never created as a window, so AutoSize returns at once and the default border of 1 stays.
    CButtonBitmapMaskedInternal button;
    ASSERT_TRUE(button.SetImages(kNormal, c.pressedPicture ? kPressed : 0, 0, kWhite));
    button.toggle = c.toggle;
    // Set directly because SetCheck would send a message, and there is no window to receive it.
    button.checked = c.checked;
    Canvas canvas(19, 19, kWhite);
    button.Paint(&canvas.dc, RECT{0, 0, 19, 19}, c.down, c.disabled);
    EXPECT_EQ(canvas.At(1, 1), c.at1);
    EXPECT_EQ(canvas.At(2, 2), c.at2);
    EXPECT_EQ(canvas.At(17, 17), c.at17);
    EXPECT_EQ(canvas.At(0, 0), c.corner);
  }
  // With a disabled picture, a disabled button shows it.
  CButtonBitmapMaskedInternal withDisabled;
  ASSERT_TRUE(withDisabled.SetImages(kNormal, 0, kDisabled, kWhite));
  Canvas canvas(19, 19, kWhite);
  withDisabled.Paint(&canvas.dc, RECT{0, 0, 19, 19}, false, true);
  EXPECT_EQ(canvas.At(1, 1), kBlue);
}

TEST_F(InternalButtonTest, AToggleClickedWithTheMouseFlipsItsCheckOnce) {
  controls_test::ParentWindow parent;
  CheckCountingButton button;
  ASSERT_TRUE(button.Create(u"", WS_CHILD | WS_VISIBLE, RECT{10, 10, 40, 40}, &parent, 1002));
  ASSERT_TRUE(button.SetImages(kNormal, 0, 0, kWhite));
  // Thickness 3 makes the button 22 x 22 with the picture at 3 to 18. Once checked it moves to 4,
  // which bares the highlight fill at (3,3).
  button.SetBorderType(2);
  button.SetToggle(TRUE);
  const COLORREF highlight = GetAppColor(3);
  EXPECT_EQ(controls_test::PixelOf(controls_test::Grab(button.m_hWnd), 11, 11), kRed);  // drawn through DrawItem
  controls_test::SendMouse(button.m_hWnd, Mouse::kPress, QPoint(8, 8));
  controls_test::SendMouse(button.m_hWnd, Mouse::kRelease, QPoint(8, 8));
  EXPECT_TRUE(button.GetCheck());
  EXPECT_EQ(button.checkMessages, 1);
  const QImage shot = controls_test::Grab(button.m_hWnd);
  EXPECT_EQ(controls_test::PixelOf(shot, 3, 3), highlight);  // checked: highlight fill
  EXPECT_EQ(controls_test::PixelOf(shot, 4, 4), kRed);       // the picture nudged by one
  // The state is already TRUE, so SetCheck returns before sending and the count stays at 1.
  button.SetCheck(TRUE);
  EXPECT_EQ(button.checkMessages, 1);
  controls_test::SendMouse(button.m_hWnd, Mouse::kPress, QPoint(8, 8));
  // (30,30) lies beyond the 22 x 22 client area, so OnLButtonUp leaves the check alone.
  controls_test::SendMouse(button.m_hWnd, Mouse::kRelease, QPoint(30, 30));  // released outside
  EXPECT_TRUE(button.GetCheck());
}

}  // namespace
