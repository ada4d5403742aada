#include "shell/controls/buttons/menu_button.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QTimer>

#include "platform/win/windows/window_automation.h"
#include "shell/controls/testing/button_window.h"
#include "shell/controls/testing/program_resources.h"

namespace {

using controls_test::Mouse;

// Keeps what its buttons tell it.
class RecordingParent : public controls_test::ParentWindow {
 public:
  BOOL OnCommand(WPARAM wParam, LPARAM) override {
    commands.push_back(LOWORD(wParam));
    return TRUE;
  }
  std::vector<int> commands;
};

// The menus the buttons drop, by their first item's command.
std::vector<UINT>& Dropped() {
  // Static because the tracker lambda captures nothing; it outlives a test, so SetUp empties it.
  static std::vector<UINT> dropped;
  return dropped;
}

HMENU g_scriptMenu = nullptr;

class MenuButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Dropped().clear();
    CMenuButton::SetMenuTracker(
        [](CMenuButton*, HMENU popup, const RECT&) { Dropped().push_back(::GetMenuItemID(popup, 0)); });
    // Knows a single name, and answers null for that one too until a test fills g_scriptMenu.
    CMenuButton::SetMenuFinder([](const CString& name) { return name == u"TLScript" ? g_scriptMenu : nullptr; });
    ASSERT_TRUE(button_.Create(u"", WS_CHILD | WS_VISIBLE, RECT{10, 10, 50, 34}, &parent_, 2200));
  }
  void TearDown() override {
    CMenuButton::SetMenuTracker(nullptr);
    CMenuButton::SetMenuFinder(nullptr);
  }
  void Press() {
    controls_test::SendMouse(button_.m_hWnd, Mouse::kPress, QPoint(5, 5));
    // Lets posted messages and timers run before the test looks at the results.
    PumpUntilIdle();
  }
  void Release() {
    controls_test::SendMouse(button_.m_hWnd, Mouse::kRelease, QPoint(5, 5));
    PumpUntilIdle();
  }

  controls_test::ProgramResources resources_;
  RecordingParent parent_;
  CMenuButton button_;
};

TEST_F(MenuButtonTest, EachMenuSourceDropsBelowTheButton) {
  HMENU script = ::CreatePopupMenu();
  // The found menu only wraps this one: the expected id is 27001, so the button drops the submenu,
  // not the menu the finder returned.
  HMENU scriptItems = ::CreatePopupMenu();
  ::AppendMenuW(scriptItems, MF_STRING, 27001, u"Script item");
  ::AppendMenuW(script, MF_POPUP, reinterpret_cast<UINT_PTR>(scriptItems), u"Script");
  g_scriptMenu = script;
  HMENU direct = ::CreatePopupMenu();
  ::AppendMenuW(direct, MF_STRING, 41, u"Direct item");

  button_.SetMenu(&parent_, 15000, 0, true);  // the rulers' menu
  Press();
  Release();
  button_.SetScriptMenu(u"TLScript", 0, true);
  EXPECT_EQ(button_.resourceMenu, 0u);
  Press();
  Release();
  button_.SetDirectMenu(direct, false);
  EXPECT_TRUE(button_.scriptMenu.IsEmpty());
  Press();
  Release();
  EXPECT_EQ(Dropped(), (std::vector<UINT>{20018, 27001, 41}));
  // No 2200 here: a button that drops at once sends the drop command and no click of its own.
  EXPECT_EQ(parent_.commands,
            (std::vector<int>{CMenuButton::kDropCommand, CMenuButton::kDropCommand, CMenuButton::kDropCommand}));
  ::DestroyMenu(direct);
  ::DestroyMenu(script);
  // Destroying the script menu took its submenu along; clearing the global keeps the finder from
  // handing out a dead handle.
  g_scriptMenu = nullptr;
}

TEST_F(MenuButtonTest, WithoutAMenuSourceTheDropStyleButtonIsDisabled) {
  button_.SetScriptMenu(u"", 0, true);
  EXPECT_FALSE(button_.IsWindowEnabled());
  EXPECT_TRUE(button_.arrowImagesLoaded);
  button_.SetScriptMenu(u"TLMissing", 0, true);
  // Enabled although the finder knows no such name: the lookup's failure shows only when the
  // button is pressed.
  EXPECT_TRUE(button_.IsWindowEnabled());
  Press();
  Release();
  EXPECT_TRUE(Dropped().empty()) << "a name the script menus do not know drops nothing";
}

TEST_F(MenuButtonTest, HoldToDropDropsOnlyWhileHeld) {
  button_.SetMenu(&parent_, 15000, 0, false);
  button_.SetHoldToDrop(true);
  // Let go within the delay: a plain click, no menu.
  const HWND button = button_.m_hWnd;
  // Armed before Press, because the release has to arrive while Press is still pumping messages.
  QTimer::singleShot(30, [button] { controls_test::SendMouse(button, Mouse::kRelease, QPoint(5, 5)); });
  Press();
  EXPECT_TRUE(Dropped().empty());
  EXPECT_EQ(parent_.commands, (std::vector<int>{CMenuButton::kDropCommand, 2200}));

  // Held past the delay: the menu drops.
  parent_.commands.clear();
  // Nothing releases the button this time, so the delay runs out inside Press.
  Press();
  EXPECT_EQ(Dropped(), std::vector<UINT>{20018});
  Release();
}

}  // namespace
