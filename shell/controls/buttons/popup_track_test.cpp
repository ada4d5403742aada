/*
 * Places the pop-up button in a window of the panels' class and replaces the real menu with a
 * hook. The hook records where the menu would open, for which owner and with which ids, and
 * answers with choose_ as the picked command. Tests fill the list, press the button and compare
 * these records, the panel's commands and the button's state. Painting is checked pixel by pixel
 * on a grabbed image.
 */
#include "shell/controls/buttons/popup_track.h"

#include <gtest/gtest.h>

#include <QImage>
#include <memory>
#include <vector>

#include "platform/win/windows/window_automation.h"
#include "platform/win/windows/window_class.h"
#include "shell/controls/testing/button_window.h"
#include "shell/controls/texts/toolbar_text.h"

namespace {

// A panel frame as the pop-up sees one: a window of the panels' class,
// recording the menu commands it is sent.
class CommandPanelWindow : public CWnd {
 public:
  CommandPanelWindow() {
    // Window classes outlast a test, and registering the same name again would fail.
    if (!pl::FindWindowClass(u"tl_floater")) {
      WNDCLASSW wc{};
      wc.lpfnWndProc = DefWindowProcW;
      wc.lpszClassName = u"tl_floater";
      RegisterClassW(&wc);
    }
  }
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    // Menu commands come with a zero lParam; those from controls carry the control's window
    // handle.
    if (!lParam) commands.push_back(LOWORD(wParam));
    return TRUE;
  }
  std::vector<WORD> commands;
};

class PopupHostWindow : public controls_test::ParentWindow {};

// What the pop-up showed each time it opened.
struct Opened {
  POINT at{};
  HWND owner = nullptr;
  std::vector<UINT> ids;
};

class PopupTrackTest : public testing::Test {
 protected:
  void SetUp() override {
    panel_ = std::make_unique<CommandPanelWindow>();
    panel_->CreateEx(0, u"tl_floater", u"panel", WS_CHILD | WS_VISIBLE, 0, 0, 300, 300, host_.m_hWnd, nullptr);
    Place(100);
    pl::SetPopupMenuHook([this](const pl::PopupMenuRequest& request) {
      Opened opened{request.at, request.owner, {}};
      // The ids are copied while the menu is open, because the Ctrl entries are taken out again
      // right after.
      for (int i = 0; i < ::GetMenuItemCount(request.menu); ++i) opened.ids.push_back(::GetMenuItemID(request.menu, i));
      opened_.push_back(opened);
      return choose_;
    });
  }
  void TearDown() override {
    // The hook holds a pointer to this fixture, so it must go before the fixture does.
    pl::SetPopupMenuHook(nullptr);
    track_.DestroyWindow();
    panel_->DestroyWindow();
  }
  void Place(int top) {
    // Destroying the old window also empties the list, so a test that calls this has to add its
    // items again.
    if (track_.m_hWnd) track_.DestroyWindow();
    track_.Create(nullptr, u"", WS_CHILD | WS_VISIBLE, RECT{20, top, 140, top + kPopupTrackHeight}, panel_.get(), 0,
                  nullptr);
  }
  int ScreenTop() {
    RECT window;
    track_.GetWindowRect(&window);
    return window.top;
  }
  // SendMessage returns only after the click is handled, so the hook has run by then.
  void Press(UINT keys) { track_.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | keys, MAKELPARAM(5, 5)); }

  PopupHostWindow host_;
  std::unique_ptr<CommandPanelWindow> panel_;
  CPopupTrack track_;
  std::vector<Opened> opened_;
  UINT choose_ = 0;
};

TEST_F(PopupTrackTest, WithoutItemsItShowsNoLabelAndItsTriangleAfterTheEmptyText) {
  const RECT box = track_.ArrowBox();
  // An empty label is 0 wide: 0 + 8, and 4 more for the shift, is 12; adding the width of 9 gives
  // 21.
  EXPECT_EQ(box.left, 12);
  EXPECT_EQ(box.right, 21);
  EXPECT_EQ(box.bottom - box.top, 5);
  const QImage shown = controls_test::Grab(track_.m_hWnd);
  const COLORREF black = RGB(0, 0, 0);
  // Rows of 9, 7, 5, 3 and 1 pixels.
  for (int row = 0; row < 5; ++row) {
    // Checks the outermost black pixel at each side and its neighbour outside. In row 2 that is
    // black at 14 and 18, but not at 13 and 19.
    EXPECT_EQ(controls_test::PixelOf(shown, 12 + row, box.top + row), black) << "row " << row;
    EXPECT_EQ(controls_test::PixelOf(shown, 20 - row, box.top + row), black) << "row " << row;
    EXPECT_NE(controls_test::PixelOf(shown, 11 + row, box.top + row), black) << "row " << row;
    EXPECT_NE(controls_test::PixelOf(shown, 21 - row, box.top + row), black) << "row " << row;
  }
  for (int x = 0; x < 12; ++x)
    for (int y = 0; y < kPopupTrackHeight; ++y)
      EXPECT_NE(controls_test::PixelOf(shown, x, y), black) << "no label: " << x << "," << y;
}

TEST_F(PopupTrackTest, TheMenuOpensWithTheCurrentItemOverTheButton) {
  // Set before the items are added, because AddItem compares each new one with it.
  track_.currentText = u"Third";
  EXPECT_FALSE(track_.AddItem(u"First", 101, TRUE));
  EXPECT_FALSE(track_.AddItem(u"Second", 102, TRUE));
  EXPECT_TRUE(track_.AddItem(u"Third", 103, TRUE));
  ASSERT_EQ(track_.currentIndex, 2);
  EXPECT_TRUE(track_.menu.GetMenuState(2, MF_BYPOSITION) & MF_CHECKED);
  RECT item{};
  ASSERT_TRUE(::GetMenuItemRect(track_.m_hWnd, track_.menu.m_hMenu, 2, &item));
  const int h = item.bottom - item.top;
  ASSERT_GT(h, 0);
  Press(0);
  ASSERT_EQ(opened_.size(), 1u);
  // Two entries lie above the current one, so the menu starts two heights higher.
  EXPECT_EQ(opened_[0].at.y, ScreenTop() - 2 * h);
  EXPECT_EQ(opened_[0].owner, panel_->m_hWnd) << "the chosen command goes to the panel frame";

  // Too near the top of the screen: the window's top instead.
  Place(2);
  track_.currentText = u"Third";
  // The same id for all three is enough here, as only the position matters.
  for (const char16_t* text : {u"First", u"Second", u"Third"}) track_.AddItem(text, 200, TRUE);
  Press(0);
  ASSERT_EQ(opened_.size(), 2u);
  EXPECT_EQ(opened_[1].at.y, ScreenTop());
}

TEST_F(PopupTrackTest, TheChosenCommandReachesThePanelAndTheOwnerMakesItCurrent) {
  track_.AddItem(u"Common", 301, TRUE);
  track_.AddItem(u"Forms", 302, TRUE);
  choose_ = 302;
  Press(0);
  // The chosen command reaches the panel through the message queue, so it is pumped before the
  // check.
  PumpUntilIdle();
  ASSERT_EQ(panel_->commands, std::vector<WORD>{302});
  EXPECT_EQ(track_.currentIndex, 0) << "the button itself does not change its item";
  EXPECT_EQ(track_.SelectById(302), CString(u"Forms"));
  EXPECT_EQ(track_.currentIndex, 1);
  // A failed search hands back the text that was already current.
  EXPECT_EQ(track_.SelectById(999), CString(u"Forms")) << "no such command";
}

TEST_F(PopupTrackTest, TheCurrentTextMatchesInAnyCaseWhenAppendedButNotWhenSelected) {
  track_.currentText = u"forms";
  EXPECT_FALSE(track_.AddItem(u"Common", 1, TRUE));
  EXPECT_TRUE(track_.AddItem(u"FORMS", 2, TRUE));
  EXPECT_EQ(track_.currentIndex, 1);
  track_.SelectByText(u"common");
  EXPECT_EQ(track_.currentIndex, 1) << "a different case selects nothing";
  // Still the spelling set at the start: the match with "FORMS" moved the index but left the text
  // alone.
  EXPECT_EQ(track_.currentText, CString(u"forms"));
  track_.SelectByText(u"Common");
  EXPECT_EQ(track_.currentIndex, 0);
  EXPECT_EQ(track_.currentText, CString(u"Common"));
}

TEST_F(PopupTrackTest, ADisabledItemNeverBecomesCurrent) {
  track_.currentText = u"Layout";
  EXPECT_FALSE(track_.AddItem(u"Common", 1, TRUE));
  EXPECT_FALSE(track_.AddItem(u"Layout", 2, FALSE));
  // Nothing matched, so this is just the starting value of the index.
  EXPECT_EQ(track_.currentIndex, 0);
  EXPECT_TRUE(track_.menu.GetMenuState(1, MF_BYPOSITION) & MF_GRAYED);
  track_.RemoveAllItems();
  EXPECT_EQ(track_.menu.GetMenuItemCount(), 0u);
}

TEST_F(PopupTrackTest, CtrlClickOffersOneExtraCommandForThatOpeningOnly) {
  track_.AddItem(u"Common", 1, TRUE);
  track_.AddSeparator();
  track_.AddItem(u"Show as Tabs", 2, TRUE);
  Press(MK_CONTROL);
  // The second, plain press shows that the extra entries of the first are gone.
  Press(0);
  ASSERT_EQ(opened_.size(), 2u);
  // The zeros are separators: the list's own, and the one put in front of the extra command.
  EXPECT_EQ(opened_[0].ids, (std::vector<UINT>{1, 0, 2, 0, kPopupTrackControlCommand}));
  EXPECT_EQ(opened_[1].ids, (std::vector<UINT>{1, 0, 2}));
  EXPECT_EQ(track_.menu.GetMenuItemCount(), 3u);
}

TEST_F(PopupTrackTest, TheIdealSizeIsAtLeast94By18) {
  EXPECT_EQ(track_.GetIdealSize().cx, kPopupTrackMinimumWidth);
  EXPECT_EQ(track_.GetIdealSize().cy, kPopupTrackHeight);
  track_.AddItem(u"A", 1, TRUE);
  // One letter plus 25 for arrow and margins stays below the minimum.
  EXPECT_EQ(track_.GetIdealSize().cx, kPopupTrackMinimumWidth);
  const CString longText(u"A category name long enough to need more room than the minimum");
  track_.AddItem(longText, 2, TRUE);
  SIZE text{};
  MeasureToolbarText(&text, nullptr, &longText);
  // Above the minimum the width is the longest text plus 9 for the arrow and 16 for the margins.
  EXPECT_EQ(track_.GetIdealSize().cx, text.cx + 9 + 16);
  EXPECT_EQ(CPopupTrack::GetIdealSizeOf(nullptr).cx, kPopupTrackMinimumWidth);
  EXPECT_EQ(CPopupTrack::GetIdealSizeOf(nullptr).cy, kPopupTrackHeight);
}

}  // namespace
