/*
 * Tests the scroll button through real windows: where it sits, when it sends its command, and
 * which pixels it draws when enabled and disabled. A parent that records each WM_COMMAND stands in
 * for the owner, so a test can check the number of commands as well as their id and sender. The
 * last test covers the shared menu font, which needs no window.
 */
#include "shell/controls/buttons/button_scroll.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "foundation/drawing/app_colors.h"
#include "platform/win/windows/window_automation.h"
#include "shell/controls/testing/button_window.h"

namespace {

using controls_test::Mouse;

// Records the commands its children send.
class CommandParent : public controls_test::ParentWindow {
 public:
  // TRUE marks the command as handled, so the base class does nothing more with it.
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    commands.emplace_back(LOWORD(wParam), reinterpret_cast<HWND>(lParam));
    return TRUE;
  }
  std::vector<std::pair<UINT, HWND>> commands;
};

// Gives the child's top-left corner in its parent's client coordinates, the ones SetPosition
// takes, so the two can be compared directly.
POINT PlaceOf(HWND child) {
  RECT window;
  ::GetWindowRect(child, &window);
  POINT at{window.left, window.top};
  ::ScreenToClient(::GetParent(child), &at);
  return at;
}

TEST(ButtonScrollTest, AnUpButtonSitsNineAboveThePointAndADownButtonAtIt) {
  CommandParent parent;
  CButtonScroll up, down;
  ASSERT_TRUE(up.Create(&parent, 10474, kButtonScrollUp));
  ASSERT_TRUE(down.Create(&parent, 10471, kButtonScrollDown));
  EXPECT_FALSE(up.IsWindowVisible()) << "the owner shows them";
  up.SetPosition(30, 40);
  down.SetPosition(30, 40);
  EXPECT_EQ(PlaceOf(up.m_hWnd).x, 30);
  // 40 - 9 = 31 for the up button, while the down button keeps 40.
  EXPECT_EQ(PlaceOf(up.m_hWnd).y, 31);
  EXPECT_EQ(PlaceOf(down.m_hWnd).x, 30);
  EXPECT_EQ(PlaceOf(down.m_hWnd).y, 40);
  RECT client;
  up.GetClientRect(&client);
  EXPECT_EQ(client.right, kButtonScrollSize);
  EXPECT_EQ(client.bottom, kButtonScrollSize);
}

TEST(ButtonScrollTest, PressAndDoubleClickSendTheCommandOnThePress) {
  CommandParent parent;
  CButtonScroll down;
  ASSERT_TRUE(down.Create(&parent, 10471, kButtonScrollDown));
  down.SetPosition(10, 10);
  // Create leaves the button hidden, so it is shown before the mouse is used on it.
  down.ShowWindow(SW_SHOW);
  controls_test::SendMouse(down.m_hWnd, Mouse::kPress, QPoint(5, 5));
  ASSERT_EQ(parent.commands.size(), 1u);
  EXPECT_EQ(parent.commands[0].first, 10471u);
  EXPECT_EQ(parent.commands[0].second, down.m_hWnd);
  controls_test::SendMouse(down.m_hWnd, Mouse::kRelease, QPoint(5, 5));
  EXPECT_EQ(parent.commands.size(), 1u) << "nothing on release";
  down.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
  EXPECT_EQ(parent.commands.size(), 2u) << "a double click sends it again";
}

TEST(ButtonScrollTest, ADisabledButtonDrawsGreyAndTakesNoPress) {
  CommandParent parent;
  CButtonScroll down, up;
  ASSERT_TRUE(down.Create(&parent, 10471, kButtonScrollDown));
  ASSERT_TRUE(up.Create(&parent, 10474, kButtonScrollUp));
  down.SetPosition(10, 10);
  up.SetPosition(40, 20);
  down.ShowWindow(SW_SHOW);
  up.ShowWindow(SW_SHOW);
  struct Case {
    CButtonScroll* button;
    int x, y;  // a pixel of its arrow
  };
  // Each point lies in a row of its arrow's table: (2, 5) starts the widest row of both, and (5,
  // 2) is in the down arrow's stem and is the up arrow's tip.
  for (const Case& c : {Case{&down, 2, 5}, Case{&down, 5, 2}, Case{&up, 5, 2}, Case{&up, 2, 5}}) {
    c.button->EnableWindow(TRUE);
    c.button->Invalidate();
    EXPECT_EQ(controls_test::PixelOf(controls_test::Grab(c.button->m_hWnd), c.x, c.y), RGB(0, 0, 0));
    c.button->EnableWindow(FALSE);
    c.button->Invalidate();
    EXPECT_EQ(controls_test::PixelOf(controls_test::Grab(c.button->m_hWnd), c.x, c.y), RGB(0x80, 0x80, 0x80));
  }
  const QImage shown = controls_test::Grab(down.m_hWnd);
  // The widest row starts at x = 2, so x = 1 is still face. The mask drops the colour's high byte,
  // which holds no red, green or blue.
  EXPECT_EQ(controls_test::PixelOf(shown, 1, 5), GetAppColor(0) & 0xFFFFFF) << "outside the arrow the face";
  EXPECT_EQ(controls_test::PixelOf(shown, 0, 0), GetAppColor(4) & 0xFFFFFF) << "the frame";
  // The loop's last step for this button disabled it, so this press must send nothing.
  controls_test::SendMouse(down.m_hWnd, Mouse::kPress, QPoint(5, 5));
  EXPECT_TRUE(parent.commands.empty());
}

TEST(ButtonScrollTest, TheMenuFontIsOneObjectForTheProcess) {
  CFont* font = GetMenuFont();
  ASSERT_NE(font, nullptr);
  EXPECT_NE(font->GetSafeHandle(), nullptr);
  EXPECT_EQ(GetMenuFont(), font);
  LOGFONTW described{};
  ASSERT_TRUE(font->GetLogFont(&described));
  // The structure started zeroed, so a height other than 0 shows that the font's description was
  // filled in.
  EXPECT_NE(described.lfHeight, 0);
}

}  // namespace
