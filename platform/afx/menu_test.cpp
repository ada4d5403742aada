/*
 * Checks that a frame window's message map decides how its menus look and which commands run. Each
 * test gets a fresh frame and a popup holding a handled item, a separator, an item with no handler
 * and one with only an update handler. The tests reach the frame through the popup's opening
 * message, a hook answering in the user's place, the Qt menu's signals and a key message. Handled
 * commands raise one global counter, zeroed before each test.
 */
#include "platform/afx/menu.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <QMenu>
#include <QMenuBar>
#include <string>

#include "platform/afx/frame_wnd.h"
#include "platform/afx/status_bar.h"
#include "platform/afx/win_app.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/menu/accelerators.h"
#include "platform/win/input/input_state.h"
#include "platform/win/input/window_widget_qt.h"
#include "platform/win/windows/window_automation.h"

namespace {

constexpr UINT kMenuHandled = 3201;
constexpr UINT kMenuUnhandled = 3202;
constexpr UINT kMenuChecked = 3203;
int menuCommands = 0;

class MenuFrame : public CFrameWnd {
  DECLARE_DYNCREATE(MenuFrame)

 public:
  void GetMessageString(UINT nID, CString& rMessage) const override {
    // Id 0xE001 is the text expected once the menu closes; other ids are spelled out, so 3203
    // gives "Prompt 3203".
    rMessage = nID == 0xE001 ? CString(u"Ready") : CString(u"Prompt ") + CString(std::to_string(nID).c_str());
  }
  void OnHandled() { ++menuCommands; }
  void OnUpdateChecked(CCmdUI* ui) {
    ui->Enable(TRUE);
    ui->SetCheck(1);
    ui->SetText(u"Checked now");
  }
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(MenuFrame, CFrameWnd)
BEGIN_MESSAGE_MAP(MenuFrame, CFrameWnd)
ON_COMMAND(kMenuHandled, OnHandled)
ON_UPDATE_COMMAND_UI(kMenuChecked, OnUpdateChecked)
END_MESSAGE_MAP()

class FrameMenuTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Must come before the application object exists, as Qt picks its platform then; the last
    // argument 1 overrides a value already in the environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    gdi::EnsureGuiApplication();
  }
  void SetUp() override {
    menuCommands = 0;
    frame_ = new MenuFrame;
    ASSERT_TRUE(frame_->Create(nullptr, u"Menus", WS_POPUP | WS_CAPTION | WS_VISIBLE, RECT{0, 0, 400, 300}));
    ASSERT_TRUE(popup_.CreatePopupMenu());
    popup_.AppendMenu(MF_STRING, kMenuHandled, u"Handled");
    popup_.AppendMenu(MF_SEPARATOR);
    popup_.AppendMenu(MF_STRING, kMenuUnhandled, u"Unhandled");
    popup_.AppendMenu(MF_STRING, kMenuChecked, u"Checked");
  }
  void TearDown() override {
    // Hook and key state outlive a test: the hook captures a test's local by reference, and Ctrl
    // would stay down for the next one.
    pl::SetPopupMenuHook(nullptr);
    pl::NoteKey(VK_CONTROL, false);
    frame_->DestroyWindow();
    PumpUntilIdle();
    CWnd::DeleteTempMap();
    CMenu::DeleteTempMap();
  }
  MenuFrame* frame_ = nullptr;
  CMenu popup_;
};

TEST_F(FrameMenuTest, APopupIsUpdatedThroughTheCommandRouteAsItOpens) {
  frame_->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup_.m_hMenu), 0);
  // State 0 means enabled and unchecked, as those flags are zero.
  EXPECT_EQ(popup_.GetMenuState(kMenuHandled, MF_BYCOMMAND), 0u);
  EXPECT_EQ(popup_.GetMenuState(kMenuUnhandled, MF_BYCOMMAND), MF_GRAYED | MF_DISABLED);
  EXPECT_EQ(popup_.GetMenuState(kMenuChecked, MF_BYCOMMAND), MF_CHECKED);
  CString text;
  popup_.GetMenuString(kMenuChecked, text, MF_BYCOMMAND);
  EXPECT_EQ(text, CString(u"Checked now"));
  // Without automatic enabling the items keep their states.
  popup_.EnableMenuItem(kMenuUnhandled, MF_ENABLED);
  frame_->m_bAutoMenuEnable = FALSE;
  frame_->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup_.m_hMenu), 0);
  EXPECT_EQ(popup_.GetMenuState(kMenuUnhandled, MF_BYCOMMAND), 0u);
}

TEST_F(FrameMenuTest, TheHookChoosesOnlyWhatTheRouteEnables) {
  UINT asked = kMenuUnhandled;
  // Captures asked by reference, so assigning it later changes the answer without setting the hook
  // again.
  pl::SetPopupMenuHook([&](const pl::PopupMenuRequest&) { return asked; });
  EXPECT_EQ(popup_.TrackPopupMenu(TPM_RETURNCMD, 10, 10, frame_), 0);
  asked = kMenuHandled;
  EXPECT_EQ(popup_.TrackPopupMenu(TPM_RETURNCMD, 10, 10, frame_), static_cast<BOOL>(kMenuHandled));
  // Without TPM_RETURNCMD the result only tells success and the command goes to the frame; a final
  // count of 1 proves the two calls before ran no handler.
  EXPECT_TRUE(popup_.TrackPopupMenu(TPM_LEFTALIGN, 10, 10, frame_));
  PumpUntilIdle();
  EXPECT_EQ(menuCommands, 1);
}

TEST_F(FrameMenuTest, TheStatusBarShowsThePromptOfTheItemUnderTheMouse) {
  CStatusBar status;
  ASSERT_TRUE(status.Create(frame_));
  const UINT panes[] = {ID_SEPARATOR};
  status.SetIndicators(panes, 1);
  CMenu bar;
  ASSERT_TRUE(bar.CreateMenu());
  // Detach gives the handle up, so popup_ won't destroy a menu that now belongs to the bar.
  bar.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(popup_.Detach()), u"&File");
  ASSERT_TRUE(::SetMenu(frame_->m_hWnd, bar.m_hMenu));
  QMenu* file = pl::WidgetOf(frame_->m_hWnd)->findChild<QMenuBar*>()->actions()[0]->menu();
  file->aboutToShow();
  // Actions follow the append order: 0 Handled, 1 separator, 2 Unhandled, 3 Checked, hence prompt
  // 3203.
  file->hovered(file->actions()[3]);
  EXPECT_EQ(status.GetPaneText(0), CString(u"Prompt 3203"));
  EXPECT_EQ(frame_->m_nIDTracking, kMenuChecked);
  file->hovered(file->actions()[1]);  // the separator has no prompt
  EXPECT_EQ(status.GetPaneText(0), CString(u""));
  file->aboutToHide();
  EXPECT_EQ(status.GetPaneText(0), CString(u"Ready"));
  frame_->SetMessageText(u"Saved");
  EXPECT_EQ(status.GetPaneText(0), CString(u"Saved"));
  ::SetMenu(frame_->m_hWnd, nullptr);
  status.DestroyWindow();
}

TEST_F(FrameMenuTest, AnAcceleratorOfTheFrameSendsItsCommand) {
  const ACCEL keys[] = {{FVIRTKEY | FCONTROL, 'H', kMenuHandled}};
  frame_->m_hAccelTable = CreateAcceleratorTableW(keys, 1);
  // The message carries only 'H', so Ctrl has to be noted as down beforehand for the FCONTROL
  // entry to match.
  pl::NoteKey(VK_CONTROL, true);
  MSG msg{frame_->m_hWnd, WM_KEYDOWN, 'H', 1, 0, {}};
  EXPECT_TRUE(frame_->PreTranslateMessage(&msg));
  EXPECT_EQ(menuCommands, 1);
  // Ctrl is still down, but no entry has 'J', so the message is left unconsumed and the count
  // stays 1.
  msg.wParam = 'J';
  EXPECT_FALSE(frame_->PreTranslateMessage(&msg));
  EXPECT_EQ(menuCommands, 1);
}

}  // namespace
