// The remembered tools against the real tooltip control, over real windows.
#include "shell/controls/tips/auto_tooltip_ctrl.h"

#include <gtest/gtest.h>

#include <QHelpEvent>
#include <vector>

#include "platform/dlg/control_styles.h"
#include "platform/win/paint/rect.h"
#include "platform/win/windows/window_pos.h"
#include "platform/win/windows/window_state.h"
#include "shell/controls/testing/button_window.h"

namespace {

// Asks the control and not the remembered list, so the tests see what is really registered.
std::vector<TTTOOLINFOW> ToolsOf(CToolTipCtrl& tips) {
  std::vector<TTTOOLINFOW> tools;
  const auto count = static_cast<WPARAM>(tips.SendMessage(TTM_GETTOOLCOUNT));
  for (WPARAM i = 0; i < count; ++i) {
    TTTOOLINFOW info{};
    // The control tells the layout of the record by this size, so it is set before each call.
    info.cbSize = sizeof(info);
    tips.SendMessage(TTM_ENUMTOOLSW, i, reinterpret_cast<LPARAM>(&info));
    tools.push_back(info);
  }
  return tools;
}

class AutoToolTipTest : public testing::Test {
 protected:
  void SetUp() override {
    // The child is a standard static control, whichever test ran first.
    pl::RegisterStandardControls();
    child_.CreateEx(0, u"STATIC", u"child", WS_CHILD | WS_VISIBLE, 10, 10, 50, 20, parent_.m_hWnd, nullptr);
    // A popup without an owner has no parent, which gives the case of a window tool with a null
    // owner.
    lone_.CreateEx(0, nullptr, u"lone", WS_POPUP, 0, 0, 60, 30, nullptr, nullptr);
    ASSERT_TRUE(tips_.Create(&parent_));
  }
  void TearDown() override {
    // The tooltip control goes first, before the window its tool may still refer to.
    tips_.DestroyWindow();
    lone_.DestroyWindow();
  }

  controls_test::ParentWindow parent_;
  CWnd child_;
  CWnd lone_;
  CAutoToolTipCtrl tips_;

  // The mouse rests over the window: the toolkit asks for its tip.
  bool HoverShowsTip(HWND window) {
    // The event is handled before sendEvent returns, so the current tool can be asked for at once.
    QWidget* widget = pl::WidgetOf(window);
    QHelpEvent rest(QEvent::ToolTip, QPoint(2, 2), widget->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(widget, &rest);
    const bool shown = tips_.SendMessage(TTM_GETCURRENTTOOLW) != 0;
    // Hides the tip again, so that the next hover starts with none shown.
    tips_.Pop();
    return shown;
  }
};

TEST_F(AutoToolTipTest, WindowToolsBelongToTheParentAndOnlyRectangleToolsMove) {
  ASSERT_TRUE(tips_.AddWindowTool(&child_, u"Child"));
  ASSERT_TRUE(tips_.AddWindowTool(&lone_, u"Lone"));
  ASSERT_TRUE(tips_.AddRectTool(&parent_, u"Area", RECT{100, 20, 140, 40}, 7));
  // Only the third tool has a rectangle to move: left and right grow by 5, top and bottom shrink
  // by 3. The two window tools must keep their empty rectangles.
  tips_.MoveRectTools(5, -3);

  const std::vector<TTTOOLINFOW> tools = ToolsOf(tips_);
  ASSERT_EQ(tools.size(), 3u);
  const struct {
    HWND owner;
    UINT_PTR id;
    // 17 is TTF_IDISHWND (1) plus TTF_SUBCLASS (16); a rectangle tool has 16 alone.
    UINT flags;
    RECT rect;
  } expected[] = {
      {parent_.m_hWnd, reinterpret_cast<UINT_PTR>(child_.m_hWnd), 17, RECT{}},
      {nullptr, reinterpret_cast<UINT_PTR>(lone_.m_hWnd), 17, RECT{}},
      {parent_.m_hWnd, 7, 16, RECT{105, 17, 145, 37}},
  };
  for (size_t i = 0; i < tools.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(tools[i].hwnd, expected[i].owner);
    EXPECT_EQ(tools[i].uId, expected[i].id);
    EXPECT_EQ(tools[i].uFlags, expected[i].flags);
    EXPECT_TRUE(::EqualRect(&tools[i].rect, &expected[i].rect));
  }
}

TEST_F(AutoToolTipTest, AToolRemovedWithoutForgettingIsRemovedAgainWithAllTheOthers) {
  // The number of tools still registered after RemoveAllTools. Without forget the child is still
  // in the list, so its second registration is removed too and 0 are left; with forget the list
  // doesn't know it and 1 is left.
  const struct {
    bool forget;
    size_t left;
  } cases[] = {{false, 0}, {true, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.forget);
    ASSERT_TRUE(tips_.AddWindowTool(&child_, u"Child"));
    ASSERT_TRUE(tips_.AddRectTool(&parent_, u"Area", RECT{0, 0, 8, 8}, 3));
    tips_.RemoveWindowTool(&child_, c.forget);
    // Either way the control itself drops the tool at once; forget touches only the list.
    EXPECT_EQ(ToolsOf(tips_).size(), 1u);
    // Registered again behind the list's back, as the list registers it.
    TTTOOLINFOW again{};
    again.cbSize = sizeof(again);
    again.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    again.hwnd = parent_.m_hWnd;
    again.uId = reinterpret_cast<UINT_PTR>(child_.m_hWnd);
    again.lpszText = const_cast<LPWSTR>(u"Again");
    // Sent straight to the control, so tools_ gets no new entry. Owner and id are the pair that
    // WindowTool builds, so a remembered child matches it.
    ASSERT_TRUE(tips_.SendMessage(TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&again)));
    tips_.RemoveAllTools();
    EXPECT_EQ(ToolsOf(tips_).size(), c.left);
    // Clears what the forget case leaves behind. In the other case the tool is already gone.
    tips_.SendMessage(TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&again));
  }
}

TEST_F(AutoToolTipTest, AMovedTipStaysAboveEveryWindowAndEnablingActivatesIt) {
  ::SetWindowPos(tips_.m_hWnd, nullptr, 30, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  // The move itself asks for no change of order, as SWP_NOZORDER shows; OnMove then puts the tip
  // on top.
  EXPECT_TRUE(::GetWindowLongPtrW(tips_.m_hWnd, GWL_EXSTYLE) & WS_EX_TOPMOST);

  ASSERT_TRUE(tips_.AddWindowTool(&child_, u"Child"));
  // Shows that the tip works before it is switched off, so the next check has a meaning.
  EXPECT_TRUE(HoverShowsTip(child_.m_hWnd));
  tips_.Activate(FALSE);
  EXPECT_FALSE(HoverShowsTip(child_.m_hWnd));
  // A window that is already enabled gets no WM_ENABLE, so it is disabled first to make the second
  // call send one.
  tips_.EnableWindow(FALSE);
  tips_.EnableWindow(TRUE);
  EXPECT_TRUE(HoverShowsTip(child_.m_hWnd));
}

}  // namespace
