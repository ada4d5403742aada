/*
 * Drives two check boxes on one parent window with toolkit mouse events and compares their state
 * and drawn pixels with what the theme painter gives. Boxes start without a theme; a test that
 * needs one calls Theme first, which binds the painter's functions and hands each box its page
 * theme. Expected fills are asked of the painter by state number, so they follow its colours and
 * not fixed values. TearDown takes the process-wide theme settings back for the next test.
 */
#include "shell/controls/buttons/transparent_checkbox.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <memory>

#include "foundation/drawing/app_colors.h"
#include "foundation/drawing/theme_painter.h"
#include "platform/dlg/control_styles.h"
#include "platform/win/windows/window_state.h"
#include "shell/controls/testing/button_window.h"

namespace {

using controls_test::Grab;
using controls_test::Mouse;
using controls_test::PixelOf;

class TransparentCheckboxTest : public testing::Test {
 protected:
  void SetUp() override {
    // The boxes lie 40 pixels apart and are 20 high, at 10 to 30 and 50 to 70, so a point on one
    // is never on the other.
    for (int i = 0; i < 2; ++i) {
      boxes_[i] = std::make_unique<CTransparentCheckbox>();
      ASSERT_TRUE(boxes_[i]->Create(u"Use the cache", WS_CHILD | WS_VISIBLE | BS_AUTO3STATE,
                                    RECT{10, 10 + 40 * i, 150, 30 + 40 * i}, &parent_, 600 + i));
    }
  }
  void TearDown() override {
    for (auto& box : boxes_) {
      // Closed only where Theme opened one; the boxes do not close the handle themselves.
      if (box->parentTheme) ThemePainterClose(box->parentTheme);
    }
    // The setting and the binding outlive the fixture, so a later test would otherwise start
    // themed.
    SetVisualStylesSetting(0);
    SetThemeBinding({});
  }
  void Theme() {
    SetVisualStylesSetting(2);
    ThemeBinding binding;
    binding.isAppThemed = &ThemePainterIsAppThemed;
    binding.allSevenBound = true;
    binding.openThemeData = &ThemePainterOpen;
    binding.closeThemeData = &ThemePainterClose;
    binding.drawThemeBackground = &ThemePainterDrawBackground;
    binding.drawThemeText = &ThemePainterDrawText;
    SetThemeBinding(binding);
    for (auto& box : boxes_) {
      box->parentTheme = ThemePainterOpen(parent_.m_hWnd, u"TAB");
      box->parentThemePart = kThemeTabPane;
      box->Invalidate(TRUE);
    }
  }
  // Real toolkit input on the box, as the user gives it.
  static void MouseOn(CTransparentCheckbox& box, Mouse kind, QPoint at) {
    // The event goes to the toolkit's check box inside the window, so it travels the same way as
    // real input.
    QWidget* widget = pl::WidgetOf(box.m_hWnd)->findChild<QCheckBox*>();
    ASSERT_NE(widget, nullptr);
    const QPointF local(at);
    // Qt's held buttons describe the state after the event: a release no longer counts its own
    // button, while a press and a held move count the left one.
    const Qt::MouseButtons held = kind == Mouse::kRelease || kind == Mouse::kMove ? Qt::NoButton : Qt::LeftButton;
    const QEvent::Type type = kind == Mouse::kPress     ? QEvent::MouseButtonPress
                              : kind == Mouse::kRelease ? QEvent::MouseButtonRelease
                                                        : QEvent::MouseMove;
    // A move is caused by no button, even when one is held.
    const Qt::MouseButton button = kind == Mouse::kPress || kind == Mouse::kRelease ? Qt::LeftButton : Qt::NoButton;
    QMouseEvent event(type, local, widget->mapToGlobal(local), button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
    PumpUntilIdle();
  }
  // The centre of the box, as drawn.
  COLORREF BoxFill(CTransparentCheckbox& box) { return PixelOf(Grab(box.m_hWnd), 2, 10); }
  // The colour the painter uses for the box in a given state; the theme handle is opened and
  // closed within the call.
  static COLORREF Fill(int state) {
    COLORREF colour = 0;
    HANDLE button = ThemePainterOpen(nullptr, u"BUTTON");
    ThemePainterColor(button, kThemeButtonCheckBox, state, 3802, &colour);
    ThemePainterClose(button);
    return colour;
  }

  // Declared before the boxes, so it is destroyed after them.
  controls_test::ParentWindow parent_;
  std::unique_ptr<CTransparentCheckbox> boxes_[2];
};

TEST_F(TransparentCheckboxTest, MovingOnShowsTheHotBoxAndMovingOffRestoresItAndTheCapture) {
  Theme();
  CTransparentCheckbox& box = *boxes_[0];
  EXPECT_EQ(BoxFill(box), Fill(1));
  MouseOn(box, Mouse::kMove, {20, 10});
  EXPECT_TRUE(box.isHot);
  EXPECT_EQ(::GetCapture(), box.m_hWnd);
  EXPECT_EQ(BoxFill(box), Fill(2));
  // Off the box, over its parent: the capture brings the move back here.
  controls_test::SendMouse(parent_.m_hWnd, Mouse::kMove, {300, 120});
  // The move was sent to the parent, so the box can only have cooled down because it held the
  // capture.
  EXPECT_FALSE(box.isHot);
  EXPECT_EQ(::GetCapture(), nullptr);
  EXPECT_EQ(BoxFill(box), Fill(1));
  // The page's own gradient lies behind the label.
  const COLORREF behind = PixelOf(Grab(box.m_hWnd), 130, 2);
  EXPECT_NE(behind, RGB(0, 0, 0));
  // A red part above 230 fits a light page background and rules out an area left unpainted.
  EXPECT_GT(GetRValue(behind), 230);
}

TEST_F(TransparentCheckboxTest, WhileAPressIsHeldOtherBoxesKeepTheirLook) {
  Theme();
  MouseOn(*boxes_[0], Mouse::kPress, {20, 10});
  EXPECT_TRUE(CTransparentCheckbox::AnyPressed());
  // The shared flag stops the second box before it looks at the point at all.
  MouseOn(*boxes_[1], Mouse::kMoveHeld, {20, 10});
  EXPECT_FALSE(boxes_[1]->isHot);
  EXPECT_EQ(BoxFill(*boxes_[1]), Fill(1));
  MouseOn(*boxes_[0], Mouse::kRelease, {20, 10});
  EXPECT_FALSE(CTransparentCheckbox::AnyPressed());
  EXPECT_EQ(boxes_[0]->GetCheck(), 1);  // the click still reached the box
  // The same point heats the box once the release has cleared the flag.
  MouseOn(*boxes_[1], Mouse::kMove, {20, 10});
  EXPECT_TRUE(boxes_[1]->isHot);
}

TEST_F(TransparentCheckboxTest, StatesFollowHotCheckedAndDisabled) {
  Theme();
  CTransparentCheckbox& box = *boxes_[0];
  // The rows with hot set and enabled clear check that disabled wins; the last one checks that
  // indeterminate shares state 5 with checked.
  struct Case {
    int check;
    BOOL hot;
    BOOL enabled;
    int state;
  } cases[] = {
      {0, 0, 1, 1}, {0, 1, 1, 2}, {1, 0, 1, 5}, {1, 1, 1, 6}, {0, 1, 0, 4}, {1, 1, 0, 8}, {BST_INDETERMINATE, 0, 1, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    box.SetCheck(c.check);
    // Written directly, since tracking would never make a disabled box hot.
    box.isHot = c.hot;
    box.EnableWindow(c.enabled);
    box.Invalidate(TRUE);
    EXPECT_EQ(box.ThemeState(), c.state);
    EXPECT_EQ(BoxFill(box), Fill(c.state));
  }
  // A disabled box under the mouse takes no hot look.
  box.isHot = 0;
  box.SetCheck(1);
  box.EnableWindow(FALSE);
  box.Invalidate(TRUE);
  MouseOn(box, Mouse::kMove, {20, 10});
  EXPECT_FALSE(box.isHot);
  EXPECT_EQ(box.ThemeState(), 8);
  EXPECT_EQ(BoxFill(box), Fill(8));
}

TEST_F(TransparentCheckboxTest, WithoutThemeItPaintsAsAStandardBoxAndStillTracks) {
  CButton standard;
  ASSERT_TRUE(standard.Create(u"Use the cache", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, RECT{200, 10, 340, 30},
                              &parent_, 700));
  // Both boxes have the same label and measure 140 by 20, so the whole images can be compared.
  EXPECT_EQ(Grab(boxes_[0]->m_hWnd), Grab(standard.m_hWnd));
  MouseOn(*boxes_[0], Mouse::kMove, {20, 10});
  EXPECT_TRUE(boxes_[0]->isHot);
  EXPECT_EQ(::GetCapture(), boxes_[0]->m_hWnd);
  // The box is hot by now, yet its image is unchanged, because the default painting does not look
  // at isHot.
  EXPECT_EQ(Grab(boxes_[0]->m_hWnd), Grab(standard.m_hWnd));
  controls_test::SendMouse(parent_.m_hWnd, Mouse::kMove, {300, 120});
  EXPECT_EQ(::GetCapture(), nullptr);
}

}  // namespace
