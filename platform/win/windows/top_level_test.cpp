/*
 * Tests what the default window procedure does for a top-level window: minimizing, restoring and
 * closing, its two icons, and its title and close request on the toolkit's side. The fixture makes
 * a fresh visible window for each test, and its class uses DefWindowProcW directly, so no handler
 * of its own stands between. Checks look at both the window functions and the widget behind the
 * handle, which must agree.
 */
#include "platform/win/windows/top_level.h"

#include <gtest/gtest.h>

#include <QWidget>

#include "platform/gdi/gui_runtime.h"
#include "platform/gdi/icons.h"
#include "platform/gdi/wingdi.h"
#include "platform/win/input/window_input.h"
#include "platform/win/input/window_widget_qt.h"
#include "platform/win/messages/commands.h"
#include "platform/win/windows/window_automation.h"
#include "platform/win/windows/window_class.h"
#include "platform/win/windows/window_state.h"
#include "platform/win/windows/window_text.h"

namespace {

class TopLevelTest : public testing::Test {
 protected:
  void SetUp() override {
    gdi::EnsureGuiApplication();
    // The static initializer registers the class once per process, however many tests run SetUp.
    static const bool registered = [] {
      WNDCLASSW plain{};
      plain.lpfnWndProc = &DefWindowProcW;
      plain.lpszClassName = u"TopLevelTestPlain";
      return RegisterClassW(&plain) != 0;
    }();
    ASSERT_TRUE(registered);
    window_ = CreateWindowExW(0, u"TopLevelTestPlain", u"top", WS_VISIBLE, 10, 10, 200, 100, nullptr, nullptr, nullptr,
                              nullptr);
    ASSERT_NE(window_, nullptr);
  }
  // A test that has closed the window sets window_ to null, so the old handle is not passed on
  // here.
  void TearDown() override { DestroyWindow(window_); }

  HWND window_ = nullptr;
};

TEST_F(TopLevelTest, MinimizingMakesAnIconUntilRestoredAndCloseCloses) {
  EXPECT_FALSE(IsIconic(window_));
  // The 2 sits in the low four bits, which the handler masks off: 0xF022 & 0xFFF0 is 0xF020,
  // SC_MINIMIZE.
  SendMessageW(window_, WM_SYSCOMMAND, SC_MINIMIZE | 2, 0);
  EXPECT_TRUE(IsIconic(window_));
  EXPECT_TRUE(IsWindowVisible(window_)) << "an icon is still shown";
  EXPECT_TRUE(pl::WidgetOf(window_)->isMinimized());
  ShowWindow(window_, SW_HIDE);
  EXPECT_TRUE(IsIconic(window_)) << "hiding keeps the state";
  SendMessageW(window_, WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_FALSE(IsIconic(window_));
  EXPECT_FALSE(pl::WidgetOf(window_)->isMinimized());
  // The whole path is sent, not posted, so the window is gone when this returns.
  SendMessageW(window_, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_FALSE(IsWindow(window_));
  window_ = nullptr;
}

TEST_F(TopLevelTest, IconsAreKeptBySizeAndShownByTheWidget) {
  const DWORD pixels[4] = {0x00FF0000, 0x00FF0000, 0x00FF0000, 0x00FF0000};
  // Rows of a 1-bit bitmap are padded to 16 bits, so two rows take 4 bytes.
  const BYTE maskBits[4] = {};
  const HBITMAP colour = CreateBitmap(2, 2, 1, 32, pixels);
  const HBITMAP mask = CreateBitmap(2, 2, 1, 1, maskBits);
  ICONINFO info{TRUE, 0, 0, mask, colour};
  const HICON icon = CreateIconIndirect(&info);
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon)), 0);
  EXPECT_EQ(SendMessageW(window_, WM_GETICON, ICON_BIG, 0), reinterpret_cast<LRESULT>(icon));
  // Big and small icons have separate slots; setting one leaves the other empty.
  EXPECT_EQ(SendMessageW(window_, WM_GETICON, ICON_SMALL, 0), 0);
  EXPECT_FALSE(pl::WidgetOf(window_)->windowIcon().isNull());
  // A null icon clears the slot and hands back the old one, which the test still owns and destroys
  // below.
  EXPECT_EQ(SendMessageW(window_, WM_SETICON, ICON_BIG, 0), reinterpret_cast<LRESULT>(icon)) << "the former one";
  EXPECT_TRUE(pl::WidgetOf(window_)->windowIcon().isNull());
  DestroyIcon(icon);
  DeleteObject(colour);
  DeleteObject(mask);
}

TEST_F(TopLevelTest, TheWindowManagerShowsTheTextAndItsCloseAsksTheWindow) {
  SetWindowTextW(window_, u"Named page");
  QWidget* widget = pl::WidgetOf(window_);
  EXPECT_EQ(widget->windowTitle().toStdString(), "Named page");

  // Disabled (a dialog of its own runs), the window is not asked.
  EnableWindow(window_, FALSE);
  EXPECT_FALSE(widget->close()) << "the toolkit never closes it on its own";
  // Pumping shows that the refused close left nothing in the queue that destroys the window later.
  PumpUntilIdle();
  EXPECT_TRUE(IsWindow(window_));
  EXPECT_TRUE(IsWindowVisible(window_));

  EnableWindow(window_, TRUE);
  EXPECT_FALSE(widget->close());
  EXPECT_TRUE(IsWindow(window_)) << "asked through the queue";
  PumpUntilIdle();
  EXPECT_FALSE(IsWindow(window_)) << "the default answer to the system menu's Close destroys it";
  window_ = nullptr;
}

}  // namespace
