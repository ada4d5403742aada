// The document toolbars' tips in the running program: the mouse resting on
// a button shows its tip, and every layout and every rebuild of the
// toolbars leaves one tool per item.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHelpEvent>
#include <QToolTip>
#include <set>
#include <string>
#include <utility>

#include "platform/commctrl/tooltip.h"
#include "platform/win/input/window_widget_qt.h"
#include "platform/win/windows/window_class_name.h"
#include "platform/win/windows/window_pos.h"
#include "script/menus/frames/frame_toolbar_lists.h"
#include "script/menus/toolbars/js_toolbar_item_wnd.h"
#include "script/menus/toolbars/js_toolbar_wnd.h"
#include "script/menus/toolbars/js_toolbar_wnd_list.h"
#include "script/runtime/script_host.h"
#include "testing/running_program.h"

namespace {

class ToolbarTooltipsTest : public RunningProgramTest {
 protected:
  // Gives null when the frame has no such toolbar. The result is good only until the toolbars are
  // reloaded.
  JSToolbarWnd* EditToolbar(CFrameWnd* frame) {
    for (ScriptFrameToolbars* toolbars : ScriptFrameToolbars::Live())
      if (toolbars->Frame() == frame) return dynamic_cast<JSToolbarWnd*>(toolbars->FindToolbar(u"TLToolbar_Edit"));
    return nullptr;
  }

  // The toolbar's tooltip control: an owned pop-up listed among its windows.
  static HWND TipsOf(JSToolbarWnd& toolbar) {
    for (HWND window = ::GetWindow(toolbar.m_hWnd, GW_CHILD); window; window = ::GetWindow(window, GW_HWNDNEXT)) {
      char16_t name[64] = {};
      ::GetClassNameW(window, name, 64);
      if (std::u16string(name) == TOOLTIPS_CLASSW) return window;
    }
    return nullptr;
  }

  // Each tool once: its owner and id.
  static std::pair<size_t, size_t> ToolsAndDistinctTools(HWND tips) {
    // A tool added twice counts twice but enters the set once: three tools with one repeated give
    // 3 and 2. Equal numbers therefore mean that no tool is doubled.
    std::set<std::pair<HWND, UINT_PTR>> distinct;
    const auto count = static_cast<size_t>(::SendMessageW(tips, TTM_GETTOOLCOUNT, 0, 0));
    for (size_t i = 0; i < count; ++i) {
      TTTOOLINFOW info{};
      // The control tells the version of the structure by its size, so this has to be set before
      // the message is sent.
      info.cbSize = sizeof(info);
      ::SendMessageW(tips, TTM_ENUMTOOLSW, i, reinterpret_cast<LPARAM>(&info));
      distinct.insert({info.hwnd, info.uId});
    }
    return {count, distinct.size()};
  }

  // Sends the widget the tooltip event that Qt would send after the mouse has rested, at a point 3
  // pixels inside it, so the test need not move the mouse or wait. Distinct texts tell a missing
  // item from a tip that did not show.
  static std::string TipOnRest(JSToolbarWnd& toolbar, const char16_t* itemId) {
    JSToolbarItemWnd* item = toolbar.FindItemWnd(itemId);
    if (!item || !item->GetWnd()) return "<no item window>";
    QWidget* widget = pl::WidgetOf(item->GetWnd()->m_hWnd);
    QHelpEvent rest(QEvent::ToolTip, QPoint(3, 3), widget->mapToGlobal(QPoint(3, 3)));
    QApplication::sendEvent(widget, &rest);
    const std::string shown = QToolTip::isVisible() ? QToolTip::text().toStdString() : "<none>";
    // Hidden again so that the next call cannot read this tip as its own.
    QToolTip::hideText();
    return shown;
  }
};

TEST_F(ToolbarTooltipsTest, ButtonsShowTheirTipsAndKeepOneToolEachAcrossRebuilds) {
  CZCorvelFrame* frame = OpenPage("page.html", "<html><body><p>text</p></body></html>");
  ASSERT_NE(frame, nullptr);
  JSToolbarWnd* toolbar = EditToolbar(frame);
  ASSERT_NE(toolbar, nullptr);
  EXPECT_EQ(TipOnRest(*toolbar, u"TLToolbar_Edit_Undo"), "Undo");
  EXPECT_EQ(TipOnRest(*toolbar, u"TLToolbar_Edit_Redo"), "Redo");
  HWND tips = TipsOf(*toolbar);
  ASSERT_NE(tips, nullptr);
  const std::pair<size_t, size_t> first = ToolsAndDistinctTools(tips);
  EXPECT_EQ(first.first, first.second);
  // At least the tools of Undo and Redo, whose tips were just shown; the equality above alone
  // would also hold for an empty control.
  EXPECT_GE(first.first, 2u);

  // Laid out again and again: still one tool each.
  toolbar->RecalcLayout(true, true);
  toolbar->RecalcLayout(true, true);
  // Compares the total as well as the distinct count, so both a doubled and a lost tool would
  // show.
  EXPECT_EQ(ToolsAndDistinctTools(tips), first);

  GetScriptHostServices().reloadToolbars();
  PumpUntilIdle();
  // The reload may replace the windows, so the toolbar and its tooltip control are looked up again
  // instead of using the old pointer and handle.
  toolbar = EditToolbar(frame);
  ASSERT_NE(toolbar, nullptr);
  tips = TipsOf(*toolbar);
  ASSERT_NE(tips, nullptr);
  EXPECT_EQ(ToolsAndDistinctTools(tips), first);
  EXPECT_EQ(TipOnRest(*toolbar, u"TLToolbar_Edit_Undo"), "Undo");
}

}  // namespace
