// The document frame's own answers in the real program: its smallest
// size, its background, context help, changed system settings, outside
// editors' responses, the floating panels' key, the window list, new pages,
// the page properties, the ruler's changes, the script menus' and the
// Favorites items, activation (its listeners and the floating panels) and
// the commands it always enables, greys or ignores.
#include <gtest/gtest.h>

#include <unistd.h>
#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <cstring>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/document/core/corvel_doc.h"
#include "engine/model/documents/document_types.h"
#include "engine/view/commands/tracing_commands.h"
#include "engine/view/view/corvel_view.h"
#include "foundation/desktop/modal_state.h"
#include "foundation/drawing/scroll_view32.h"
#include "foundation/files/file_url_paths.h"
#include "images/store/url_object_store.h"
#include "platform/afx/cmd_target.h"
#include "platform/base/strings/utf.h"
#include "platform/base/system/global_memory.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/fs/native_path.h"
#include "platform/menu/menu.h"
#include "platform/reg/profile.h"
#include "platform/win/input/activation.h"
#include "platform/win/input/window_input.h"
#include "platform/win/input/window_widget_qt.h"
#include "platform/win/messages/commands.h"
#include "platform/win/paint/move_size.h"
#include "platform/win/system/message_box.h"
#include "platform/win/system/system_info.h"
#include "platform/win/windows/window_automation.h"
#include "shell/app/frames/document/frame_activation_listeners.h"
#include "shell/app/frames/document/frame_favorites.h"
#include "shell/app/frames/document/frame_script_menus.h"
#include "shell/app/frames/frame_neighbours.h"
#include "shell/app/frames/main/mdi_main_frame.h"
#include "shell/app/frames/managers/frame_manager.h"
#include "shell/app/frames/status/workspace_state.h"
#include "shell/app/launch/outside_changes.h"
#include "shell/app/launch/program_run_fixture.h"
#include "shell/app/prefs/store/prefs_model.h"
#include "shell/controls/buttons/link_target.h"
#include "shell/controls/panels/dock/floater_dock.h"
#include "shell/controls/panels/floater_container.h"
#include "shell/controls/panels/manager/floater_manager.h"
#include "shell/controls/panels/testing/panel_test_support.h"
#include "shell/controls/views/ruler_wnd.h"
#include "shell/dialogs/base/dialog_help.h"
#include "shell/dialogs/splash/splash_screen.h"

namespace {

using FrameWindowCommandsTest = ProgramRunTest;

// A static list, because a plain window procedure cannot capture a test's locals. It outlives each
// test, so a test clears it before it counts on the contents.
std::vector<UINT>& SiteWindowCommandsReceived() {
  static std::vector<UINT> ids;
  return ids;
}

// The command id is the low word of wParam. The message is passed on afterwards, so the window
// otherwise behaves like an ordinary one.
LRESULT CALLBACK RecordingSiteWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND) SiteWindowCommandsReceived().push_back(LOWORD(wParam));
  return ::DefWindowProcW(window, message, wParam, lParam);
}

// A child of parent, or a hidden top-level window without one.
HWND MakeRecordingWindow(const char16_t* name, HWND parent) {
  // The initializer of a static runs on the first call alone, which matters here because
  // registering the same class name a second time would fail.
  static const bool registered = [] {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &RecordingSiteWindowProc;
    wc.lpszClassName = u"FrameCommandsSiteWindow";
    return ::RegisterClassW(&wc) != 0;
  }();
  EXPECT_TRUE(registered);
  // A WS_CHILD window cannot be made without a parent, hence the popup style for the other case.
  // Neither style includes WS_VISIBLE, so the window starts hidden and the test decides when it
  // shows.
  return ::CreateWindowExW(0, u"FrameCommandsSiteWindow", name, parent ? WS_CHILD : WS_POPUP, 10, 10, 200, 150, parent,
                           nullptr, nullptr, nullptr);
}

// Gives the frame whatever site window the test has put in site, null meaning there is none, and
// notes each request for the files panel. By changing site and that window's visibility a test
// leads OnSiteWindowCommand through its branches.
class FrameSiteWindowDouble : public FrameNeighbours {
 public:
  CWnd* SiteWindow() override { return site ? CWnd::FromHandle(site) : nullptr; }
  void ShowSiteFilesPanel(int mode) override { panelModes.push_back(mode); }

  HWND site = nullptr;
  std::vector<int> panelModes;
};

// Sends one frame its window messages, commands and command updates in turn and checks each
// answer. A second frame is opened because the window list can only be tested by switching between
// two.
TEST_F(FrameWindowCommandsTest, SizeBackgroundHelpWindowListAndFixedCommands) {
  app_->OpenFileForDirectEdit(CString(pl::FromUtf8(Write("first.html"))));
  // A second window: opened unseen (a shown page would be replaced), then shown.
  CorvelFrameManager* manager = app_->GetFrameManager();
  ASSERT_NE(manager, nullptr);
  CorvelFrame* second = manager->OpenDocument(CString(pl::FromUtf8(Write("second.html"))), u"HTML", true, false);
  ASSERT_NE(second, nullptr);
  second->ShowWindow(SW_SHOW);
  manager->ActivateFrame(second);
  PumpUntilIdle();
  const std::vector<CorvelFrame*> frames = app_->Services().DocumentFrames();
  ASSERT_EQ(frames.size(), 2u);
  CorvelFrame* frame = frames[0];

  MINMAXINFO info{};
  frame->SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(info.ptMinTrackSize.x, 100);
  EXPECT_EQ(info.ptMinTrackSize.y, 100);
  EXPECT_EQ(frame->SendMessage(WM_ERASEBKGND, 0, 0), TRUE);
  EXPECT_EQ(frame->SendMessage(kCommandHelpMessage, 0, 0), TRUE);

  // The window list activates the frame at the command's position.
  auto* main = dynamic_cast<CMDIFrameWnd*>(app_->m_pMainWnd);
  ASSERT_NE(main, nullptr);
  // The target is looked up again before each command, because OnWindowListCommand also takes the
  // position from the list as it is at that moment. Going 1, 0, 1 makes the later steps real
  // changes of the active frame.
  for (size_t position : {size_t{1}, size_t{0}, size_t{1}}) {
    CorvelFrame* target = app_->Services().DocumentFrames()[position];
    frame->SendMessage(WM_COMMAND, kWindowListFirst + position, 0);
    PumpUntilIdle();
    EXPECT_EQ(main->MDIGetActive(), target) << position;
  }
  frame->SendMessage(WM_COMMAND, kWindowListFirst + 50, 0);  // no such frame: nothing happens
  PumpUntilIdle();

  const struct {
    UINT id;
    BOOL enabled;
  } updates[] = {{31453, FALSE}, {43000, FALSE}, {57636, TRUE}, {32027, TRUE}, {40054, TRUE}, {32389, TRUE}};
  for (const auto& u : updates) {
    CCmdUI ui;
    ui.m_nID = u.id;
    // Starting from the opposite of the expected state means the check can pass only if an update
    // handler really set it.
    ui.m_bEnabled = !u.enabled;
    ui.DoUpdate(frame, TRUE);
    EXPECT_EQ(ui.m_bEnabled, u.enabled) << u.id;
  }
  // Help index and two editing commands: on, except under a modal state.
  for (const bool modal : {false, true, false}) {
    // Entered and left within one round, so the third round, outside the modal state again, shows
    // that the commands come back.
    if (modal) EnterModalDepth();
    ASSERT_EQ(IsModalStateActive(), modal);
    for (UINT id : {57666u, 32032u, 32033u}) {
      CCmdUI ui;
      ui.m_nID = id;
      // This is again the opposite of what is expected: under a modal state it starts enabled and
      // must end greyed.
      ui.m_bEnabled = modal;
      ui.DoUpdate(frame, TRUE);
      EXPECT_EQ(ui.m_bEnabled, modal ? FALSE : TRUE) << id << " modal " << modal;
    }
    if (modal) LeaveModalDepth();
  }
  // A command that does nothing must still be claimed. OnCmdMsg answers true because a handler
  // exists, while the unchanged number of frames shows that no page was opened.
  for (UINT id : {32040u, 30239u}) {
    const size_t before = app_->Services().DocumentFrames().size();
    EXPECT_TRUE(frame->OnCmdMsg(id, 0, nullptr, nullptr)) << id;
    EXPECT_EQ(app_->Services().DocumentFrames().size(), before);
  }

  // A link button pointing across the frame, and the link-check results
  // message that frames leave alone.
  const UINT linkButton = ::RegisterWindowMessageW(u"vadodor_link_button_get_url_from_point");
  // The answer depends on the url alone: 2 while it is empty, 1 once it is filled. The other
  // fields can stay as they are constructed.
  LinkButtonHitTest request;
  EXPECT_EQ(frame->SendMessage(linkButton, 0, reinterpret_cast<LPARAM>(&request)), 2);
  request.url = u"file:///site/a.html";
  EXPECT_EQ(frame->SendMessage(linkButton, 0, reinterpret_cast<LPARAM>(&request)), 1);
  EXPECT_EQ(frame->SendMessage(CZCorvelFrame::AutoCheckResultsMessage(), 1, 1), 0);
}

// Sends the same command twice, first with a splash window up and then without one, and counts the
// dialogs that open in between.
TEST_F(FrameWindowCommandsTest, TheAboutCommandShowsTheAboutBoxOnlyWhenNoSplashIsUp) {
  app_->OpenFileForDirectEdit(CString(pl::FromUtf8(Write("about.html"))));
  PumpUntilIdle();
  const std::vector<CorvelFrame*> frames = app_->Services().DocumentFrames();
  ASSERT_EQ(frames.size(), 1u);
  CorvelFrame* frame = frames[0];
  int aboutBoxes = 0;
  // Each dialog handed to this hook is counted and cancelled straight away, so no user is needed
  // to close the about box.
  pl::SetDialogAutomation([&](HWND dialog) {
    ++aboutBoxes;
    ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  });

  auto* splash = new CorvelSplashScreen(0, nullptr, nullptr);
  ASSERT_NE(splash->GetSafeHwnd(), nullptr);
  frame->SendMessage(WM_COMMAND, kAboutCommand, 0);
  EXPECT_EQ(aboutBoxes, 0) << "the splash is up";
  splash->CloseNow();

  frame->SendMessage(WM_COMMAND, kAboutCommand, 0);
  EXPECT_EQ(aboutBoxes, 1);
  EXPECT_FALSE(CorvelSplashScreen::IsShowing()) << "the about box closed with its answer";
  // The hook refers to aboutBoxes on this function's stack, so it has to be taken out before the
  // function returns.
  pl::SetDialogAutomation(nullptr);
}

// CScrollView32 keeps the wheel's line count once it has asked for it. The system value goes from
// 3 to 7 unannounced, the kept 3 is still answered, and 7 appears after WM_SETTINGCHANGE has made
// the frame drop the kept count.
TEST_F(FrameWindowCommandsTest, AChangedSystemSettingHasTheWheelLinesAskedAgain) {
  app_->OpenFileForDirectEdit(CString(pl::FromUtf8(Write("wheel.html"))));
  PumpUntilIdle();
  ASSERT_EQ(app_->Services().DocumentFrames().size(), 1u);
  CorvelFrame* frame = app_->Services().DocumentFrames()[0];
  // Should the query fail and leave this untouched, 3 is what the end of the test puts back.
  UINT saved = 3;
  ::SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &saved, 0);

  ::SystemParametersInfoW(SPI_SETWHEELSCROLLLINES, 3, nullptr, 0);
  // Dropped first, so that the next question reads the 3 just set and not a count kept from before
  // the test.
  CScrollView32::ForgetWheelScrollLines();
  EXPECT_EQ(CScrollView32::WheelScrollLines(), 3u);
  ::SystemParametersInfoW(SPI_SETWHEELSCROLLLINES, 7, nullptr, 0);
  EXPECT_EQ(CScrollView32::WheelScrollLines(), 3u) << "kept until a setting changes";
  frame->SendMessage(WM_SETTINGCHANGE, SPI_SETWHEELSCROLLLINES, 0);
  EXPECT_EQ(CScrollView32::WheelScrollLines(), 7u);

  ::SystemParametersInfoW(SPI_SETWHEELSCROLLLINES, saved, nullptr, 0);
  // The count kept by now is 7, which no longer matches the restored setting, so it is dropped for
  // whoever asks next.
  CScrollView32::ForgetWheelScrollLines();
}

// Panels of ids 20 to 29, each floating alone.
CFloaterFrame* MakeFrameKeysPanel(int id) { return id >= 20 && id < 30 ? new panel_test::TestPanel(id) : nullptr; }
// The same rectangle for every window, so that where the panels go does not hang on the screen the
// test runs on.
RECT FrameKeysWorkArea(HWND) { return RECT{0, 0, 1000, 700}; }

// Sends the key event straight to the Qt widget behind the window, through which the test changes
// the key state that CycleFloatingPanels reads. held names the modifiers as they stand with this
// event, so pressing Alt while Control is down passes both.
void PressOnWindow(HWND window, Qt::Key key, bool down, Qt::KeyboardModifiers held) {
  QKeyEvent event(down ? QEvent::KeyPress : QEvent::KeyRelease, key, held, QString());
  QApplication::sendEvent(pl::WidgetOf(window), &event);
}

// Adds the modifiers one by one, so that Tab and Control+Tab are seen to be left alone before
// Control+Alt+Tab is taken. With panels 20 and 21 the focus goes to 20, then 21, then back to 20
// with Shift.
TEST_F(FrameWindowCommandsTest, ControlAltTabCyclesTheFloatingPanels) {
  app_->OpenFileForDirectEdit(CString(pl::FromUtf8(Write("panels.html"))));
  PumpUntilIdle();
  ASSERT_EQ(app_->Services().DocumentFrames().size(), 1u);
  CorvelFrame* frame = app_->Services().DocumentFrames()[0];
  // The factory and the work area are set before the manager exists, so they are in place when
  // ShowFloater needs its first panel. Both are shared by the whole program, which is why the test
  // resets them at its end.
  SetPanelFactory(MakeFrameKeysPanel);
  SetPanelWorkAreaSource(FrameKeysWorkArea);
  auto panels = std::make_unique<CFloaterManager>(nullptr);
  panels->ShowFloater(20, 1, CString());
  panels->ShowFloater(21, 1, CString());
  // Each panel floats in a dock of its own, so the dock that contains the focus window tells which
  // panel has the focus. The answer is 0 when neither has it.
  const auto focusedPanel = [&]() {
    for (int id : {20, 21}) {
      auto* dock = dynamic_cast<CFloaterDock*>(panels->GetContainerOf(id)->GetDock());
      if (dock && ::IsChild(dock->m_hWnd, ::GetFocus())) return id;
    }
    return 0;
  };
  // The message says nothing of Control, Alt or Shift. CycleFloatingPanels reads those from the
  // key state, so this one message serves for every press below.
  MSG tab{frame->m_hWnd, WM_SYSKEYDOWN, VK_TAB, 0, 0, {}};

  ::SetFocus(frame->m_hWnd);
  EXPECT_FALSE(CZCorvelFrame::CycleFloatingPanels(tab)) << "Tab alone";
  PressOnWindow(frame->m_hWnd, Qt::Key_Control, true, Qt::ControlModifier);
  EXPECT_FALSE(CZCorvelFrame::CycleFloatingPanels(tab)) << "Control+Tab";
  PressOnWindow(frame->m_hWnd, Qt::Key_Alt, true, Qt::ControlModifier | Qt::AltModifier);
  // From here on the message goes through the frame's own PreTranslateMessage, which shows that
  // the frame really passes its keys to CycleFloatingPanels.
  EXPECT_TRUE(frame->PreTranslateMessage(&tab));
  EXPECT_EQ(focusedPanel(), 20);
  EXPECT_TRUE(frame->PreTranslateMessage(&tab));
  EXPECT_EQ(focusedPanel(), 21);
  PressOnWindow(frame->m_hWnd, Qt::Key_Shift, true, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
  EXPECT_TRUE(frame->PreTranslateMessage(&tab));
  EXPECT_EQ(focusedPanel(), 20) << "back with Shift";
  // The keys are let go again, since the key state belongs to the whole program and would
  // otherwise still hold them down in a later test.
  for (Qt::Key key : {Qt::Key_Shift, Qt::Key_Alt, Qt::Key_Control}) PressOnWindow(frame->m_hWnd, key, false, {});
  PumpUntilIdle();

  // The manager goes before the factory and the work area it has been using are taken away.
  panels.reset();
  SetPanelWorkAreaSource(nullptr);
  SetPanelFactory(nullptr);
  PumpUntilIdle();
}

// Hides the panels by sending the program to the background, then brings them back in three ways:
// with the program itself, through the main window's activation, and through the page window's
// caption.
TEST_F(FrameWindowCommandsTest, FloatingPanelsLeaveWithTheProgramAndComeBackWithItsPageWindow) {
  app_->OpenFileForDirectEdit(CString(pl::FromUtf8(Write("floating.html"))));
  PumpUntilIdle();
  ASSERT_EQ(app_->Services().DocumentFrames().size(), 1u);
  SetPanelFactory(MakeFrameKeysPanel);
  SetPanelWorkAreaSource(FrameKeysWorkArea);
  auto panels = std::make_unique<CFloaterManager>(nullptr);
  panels->ShowFloater(20, 1, CString());
  PumpUntilIdle();
  ASSERT_TRUE(panels->AnyPanelWindowVisible());
  CWnd* main = app_->m_pMainWnd;

  main->SendMessage(WM_ACTIVATEAPP, FALSE, 0);
  PumpUntilIdle();
  EXPECT_FALSE(CZCorvelFrame::ApplicationActive());
  EXPECT_FALSE(panels->AnyPanelWindowVisible()) << "the program went to the background";
  main->SendMessage(WM_ACTIVATEAPP, TRUE, 0);
  PumpUntilIdle();
  EXPECT_TRUE(panels->AnyPanelWindowVisible()) << "back with the program";

  // The page window made active again brings them back by itself, through
  // the main window or its own caption.
  for (const bool caption : {false, true}) {
    // Each round hides the panels afresh, so that each route has something to bring back.
    main->SendMessage(WM_ACTIVATEAPP, FALSE, 0);
    PumpUntilIdle();
    ASSERT_FALSE(panels->AnyPanelWindowVisible());
    // Neither message is accompanied by WM_ACTIVATEAPP with TRUE, so if the panels return it is
    // this message that did it.
    if (caption)
      app_->Services().DocumentFrames()[0]->SendMessage(WM_NCACTIVATE, TRUE, 0);
    else
      main->SendMessage(WM_ACTIVATE, WA_ACTIVE, 0);
    PumpUntilIdle();
    EXPECT_TRUE(panels->AnyPanelWindowVisible()) << "caption " << caption;
  }

  panels.reset();
  SetPanelWorkAreaSource(nullptr);
  SetPanelFactory(nullptr);
  PumpUntilIdle();
}

// The width of the toolbar row tells whether the frame has laid itself out. It is measured at a
// frame width of 600, must not move when the frame shrinks to 450 while closing, and must be
// smaller once the flag is off and the frame is 500 wide.
TEST_F(FrameWindowCommandsTest, WhileTheProgramClosesItsWindowsAFrameNoLongerLaysItselfOut) {
  app_->OpenFileForDirectEdit(CString(pl::FromUtf8(Write("closing.html"))));
  PumpUntilIdle();
  ASSERT_EQ(app_->Services().DocumentFrames().size(), 1u);
  auto* frame = dynamic_cast<CZCorvelFrame*>(app_->Services().DocumentFrames()[0]);
  ASSERT_NE(frame, nullptr);
  const auto rowWidth = [&] {
    RECT row;
    frame->ToolbarRow().GetWindowRect(&row);
    return row.right - row.left;
  };
  // The width is the one thing that varies: the height stays 400, and SWP_NOMOVE makes the two
  // zeros count for nothing. Pumping lets any layout that was posted finish before the row is
  // measured.
  const auto resize = [&](int width) {
    frame->SetWindowPos(nullptr, 0, 0, width, 400, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    PumpUntilIdle();
  };
  resize(600);
  const int wide = rowWidth();

  // Set by hand, so the frame can be watched in the closing state without the program really
  // closing.
  app_->shuttingDown = TRUE;
  resize(450);
  EXPECT_EQ(rowWidth(), wide) << "closing: the row stays as it was";
  app_->shuttingDown = FALSE;
  // A width other than 450 is needed here, because the frame already has that size and would have
  // no change to react to. 500 is still below 600, so the row must come out narrower than at
  // first.
  resize(500);
  EXPECT_LT(rowWidth(), wide) << "the row follows the frame again";
}

// WM_SETFOCUS is sent to the frame that is not current, and two results are checked: the manager's
// list now starts with that frame, and the keyboard focus has moved on from the frame to its
// editing view.
TEST_F(FrameWindowCommandsTest, AFrameTakingTheFocusBecomesCurrentAndHandsItToItsEditingView) {
  app_->OpenFileForDirectEdit(CString(pl::FromUtf8(Write("first.html"))));
  CorvelFrameManager* manager = app_->GetFrameManager();
  ASSERT_NE(manager, nullptr);
  CorvelFrame* second = manager->OpenDocument(CString(pl::FromUtf8(Write("second.html"))), u"HTML", true, false);
  ASSERT_NE(second, nullptr);
  second->ShowWindow(SW_SHOW);
  manager->ActivateFrame(second);
  PumpUntilIdle();
  ASSERT_EQ(manager->Frames().size(), 2u);
  // The second window was activated last and stands at the front of the list, which leaves the
  // first window at index 1.
  CorvelFrame* first = manager->Frames()[1];

  first->SendMessage(WM_SETFOCUS, 0, 0);
  PumpUntilIdle();
  EXPECT_EQ(manager->Frames().front(), first) << "the focused frame is the current one";
  CView* view = first->GetActiveView();
  ASSERT_NE(view, nullptr);
  ASSERT_NE(CorvelView::CastToCorvelView(view), nullptr);
  EXPECT_EQ(::GetFocus(), view->m_hWnd) << "the editing view takes the focus";

  // The same message is sent twice to the second frame, with the flag set and with it cleared.
  // Since only the later one changes the order, the flag must be what held the first one back.
  app_->shuttingDown = TRUE;
  second->SendMessage(WM_SETFOCUS, 0, 0);
  PumpUntilIdle();
  EXPECT_EQ(manager->Frames().front(), first) << "nothing while the program closes its windows";
  app_->shuttingDown = FALSE;
  second->SendMessage(WM_SETFOCUS, 0, 0);
  PumpUntilIdle();
  EXPECT_EQ(manager->Frames().front(), second);
}

// Starts a composition in the view, confirms that the page does not hold the word yet, then makes
// the main window inactive and looks for the word in the page again.
TEST_F(FrameWindowCommandsTest, LeavingTheFrameCommitsTheEditingViewsUnfinishedInputMethodWord) {
  app_->OpenFileForDirectEdit(CString(pl::FromUtf8(Write("compose.html", "<html><body><p>start</p></body></html>"))));
  PumpUntilIdle();
  ASSERT_EQ(app_->Services().DocumentFrames().size(), 1u);
  CorvelFrame* frame = app_->Services().DocumentFrames()[0];
  CView* view = frame->GetActiveView();
  ASSERT_NE(CorvelView::CastToCorvelView(view), nullptr);
  view->SetFocus();
  PumpUntilIdle();
  // The two characters are given as preedit text and no commit string is set, so the composition
  // stays open until something ends it.
  QInputMethodEvent compose(QString::fromStdU16String(u"\u304B\u306A"), {});
  QApplication::sendEvent(pl::WidgetOf(view->m_hWnd), &compose);
  PumpUntilIdle();
  auto* page = dynamic_cast<CorvelDoc*>(frame->GetActiveDocument());
  ASSERT_NE(page, nullptr);
  // The word as written out: its characters, or their references.
  const auto holdsWord = [&] {
    // The page may be written with the characters themselves or with decimal references. U+304B is
    // 12363 and U+306A is 12394, so the second search finds the same word in its other form.
    CString text;
    EXPECT_TRUE(page->WriteDocumentToString(text, 1, 0, nullptr, 0));
    return text.Find(u"\u304B\u306A") != -1 || text.Find(u"&#12363;&#12394;") != -1;
  };
  EXPECT_FALSE(holdsWord()) << "still being composed";

  app_->m_pMainWnd->SendMessage(WM_ACTIVATE, WA_INACTIVE, 0);
  PumpUntilIdle();
  EXPECT_TRUE(holdsWord());
  // The committed word has changed the page. Clearing the flag keeps the page from asking to be
  // saved when it is closed.
  page->SetModifiedFlag(FALSE);
}

// Each row reports one kind of change and then reads both stored texts. A change of visibility or
// of units stores both, so the first row, which reports visibility alone, also leaves INCHES for
// unit 1.
TEST_F(FrameWindowCommandsTest, TheRulersChangesAreKeptForTheNextRuler) {
  app_->OpenFileForDirectEdit(CString(pl::FromUtf8(Write("ruler.html"))));
  PumpUntilIdle();
  ASSERT_EQ(app_->Services().DocumentFrames().size(), 1u);
  CorvelFrame* frame = app_->Services().DocumentFrames()[0];
  // The fallback "(none)" matches none of the expected texts, so a value that was never stored
  // fails the check.
  const auto stored = [](const char16_t* name) {
    return pl::ToUtf8(pl::AppProfile().GetProfileString(u"Ruler Defaults", name, u"(none)").GetString());
  };
  // The handler takes the ruler from lParam, so the fields of this object are what gets stored.
  CRulerWnd ruler;
  const struct {
    WPARAM change;
    BOOL visible;
    int units;
    const char* visibleText;
    const char* unitsText;
  } cases[] = {
      {CRulerWnd::kVisibilityChanged, FALSE, 1, "FALSE", "INCHES"},
      {CRulerWnd::kUnitsChanged, TRUE, 2, "TRUE", "CENTIMETERS"},
      {CRulerWnd::kOriginChanged, FALSE, 0, "TRUE", "CENTIMETERS"},  // the origin is the view's alone
      {CRulerWnd::kUnitsChanged, TRUE, 0, "TRUE", "PIXELS"},
  };
  // The rows build on one another. The third passes FALSE and unit 0 but reports only an origin
  // change, so TRUE and CENTIMETERS from the second row must still be there.
  for (const auto& c : cases) {
    ruler.visible = c.visible;
    ruler.units = c.units;
    EXPECT_EQ(frame->SendMessage(CRulerWnd::UpdateMessage(), c.change, reinterpret_cast<LPARAM>(&ruler)), 0);
    EXPECT_EQ(stored(u"Visible"), c.visibleText) << c.change;
    EXPECT_EQ(stored(u"Units"), c.unitsText) << c.change;
  }
}

// A global block holding the text, as an outside editor hands it over.
HGLOBAL TextBlock(const CString& text) {
  // The terminating null is counted as well: "a.gif" needs (5 + 1) * 2 = 12 bytes.
  const size_t bytes = (static_cast<size_t>(text.GetLength()) + 1) * sizeof(char16_t);
  // GHND gives a movable block, so it must be locked to get an address. Whoever receives the
  // message frees the block, so the tests that make one do not.
  HGLOBAL block = ::GlobalAlloc(GHND, bytes);
  std::memcpy(::GlobalLock(block), text.GetString(), bytes);
  ::GlobalUnlock(block);
  return block;
}

// Both messages go to the main window, and whether the picture store has loaded the response
// file's URL tells if they got through. The first lacks the file and must leave the store alone;
// the second is complete.
TEST_F(FrameWindowCommandsTest, AnOutsideImageEditorsResponseReachesThePictureStoreForTheEditedPage) {
  app_->OpenFileForDirectEdit(CString(pl::FromUtf8(Write("pictures.html"))));
  PumpUntilIdle();
  ASSERT_EQ(app_->Services().DocumentFrames().size(), 1u);
  CorvelURLObjectStore* store = GetURLObjectStore();
  ASSERT_NE(store, nullptr);
  const CString responseFile(pl::FromUtf8(Write("tlkq1.tmp", "")));
  CString key;
  // The store is asked by URL and not by path, so the file's path is converted once for both
  // questions.
  PathToFileURL(responseFile, key);

  // Half a response is dropped; its block is freed all the same (the leak
  // check would see it otherwise).
  app_->m_pMainWnd->SendMessage(MDIMainFrame::ResponseFileMessage(), reinterpret_cast<WPARAM>(TextBlock(u"a.gif")), 0);
  // This also fixes the starting point: the key is not loaded yet, so the 1 below can come only
  // from the complete response.
  EXPECT_EQ(store->IsLoaded(CString(), CString(), key), 0);

  app_->m_pMainWnd->SendMessage(MDIMainFrame::ResponseFileMessage(), reinterpret_cast<WPARAM>(TextBlock(u"a.gif")),
                                reinterpret_cast<LPARAM>(TextBlock(responseFile)));
  EXPECT_EQ(store->IsLoaded(CString(), CString(), key), 1);
}

// Notes the type each new page is asked for, then makes it as the program
// does.
class NewPageTypes : public AppServices {
 public:
  void OpenNewPage(const CString& typeName) override {
    types.push_back(pl::ToUtf8(typeName.GetString()));
    // The base class still opens the page, so the test can check the window that results and not
    // just the type asked for.
    AppServices::OpenNewPage(typeName);
  }
  std::vector<std::string> types;
};

// The command is watched from both ends: the replaced services note which type was asked for, and
// the list of frames shows that no window was added and that the page in it has no path.
TEST_F(FrameWindowCommandsTest, TheNewPageCommandOpensAnUntitledPageOfTheDefaultType) {
  app_->OpenFileForDirectEdit(CString(pl::FromUtf8(Write("first.html"))));
  PumpUntilIdle();
  ASSERT_EQ(app_->Services().DocumentFrames().size(), 1u);
  CorvelFrame* frame = app_->Services().DocumentFrames()[0];
  NewPageTypes services;
  app_->SetServices(&services);

  frame->SendMessage(WM_COMMAND, kNewDefaultPageCommand, 0);
  PumpUntilIdle();
  EXPECT_EQ(services.types, std::vector<std::string>{pl::ToUtf8(GetDefaultDocumentTypeName().GetString())});
  const std::vector<CorvelFrame*> frames = app_->Services().DocumentFrames();
  ASSERT_EQ(frames, std::vector<CorvelFrame*>{frame}) << "the new page takes the shown page's window";
  ASSERT_NE(frame->GetActiveDocument(), nullptr);
  EXPECT_TRUE(frame->GetActiveDocument()->GetPathName().IsEmpty()) << "a new page has no file yet";

  // services is about to go out of scope, so the program has to let go of its address first.
  app_->SetServices(nullptr);
}

// Unlike the plain new page, a copy gets a window of its own. Afterwards there must be two frames,
// the active one with the copied words and no path, and the first still on its file.
TEST_F(FrameWindowCommandsTest, TheCopyCommandOpensANewPageHoldingTheCurrentPagesContent) {
  app_->OpenFileForDirectEdit(
      CString(pl::FromUtf8(Write("source.html", "<html><body><p>copied words</p></body></html>"))));
  PumpUntilIdle();
  ASSERT_EQ(app_->Services().DocumentFrames().size(), 1u);
  CorvelFrame* frame = app_->Services().DocumentFrames()[0];

  frame->SendMessage(WM_COMMAND, kNewPageFromCurrentCommand, 0);
  PumpUntilIdle();
  ASSERT_EQ(app_->Services().DocumentFrames().size(), 2u);
  auto* main = dynamic_cast<CMDIFrameWnd*>(app_->m_pMainWnd);
  ASSERT_NE(main, nullptr);
  auto* added = dynamic_cast<CorvelFrame*>(main->MDIGetActive());
  ASSERT_NE(added, nullptr);
  // Without this check the test could read the source page itself and find the words there.
  ASSERT_NE(added, frame);
  auto* copy = dynamic_cast<CorvelDoc*>(added->GetActiveDocument());
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->GetPathName().IsEmpty());
  CString text;
  ASSERT_TRUE(copy->WriteDocumentToString(text, 1, 0, nullptr, 0));
  EXPECT_NE(text.Find(u"copied words"), -1) << pl::ToUtf8(text.GetString());
  auto* original = dynamic_cast<CorvelDoc*>(frame->GetActiveDocument());
  ASSERT_NE(original, nullptr);
  EXPECT_EQ(original->GetPathName().Find(u"source.html") >= 0, true) << "the first page stays where it was";
  // The copy is a page not saved yet: closing it asks, and No lets it go.
  EXPECT_TRUE(copy->IsModified());
  // In place before WM_CLOSE is sent, because the question about saving comes up while that
  // message is being handled. Exactly one box is expected, and the No lets the frame go.
  pl::ScriptedMessageBoxes boxes;
  boxes.Answer(IDNO);
  added->SendMessage(WM_CLOSE, 0, 0);
  PumpUntilIdle();
  EXPECT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(app_->Services().DocumentFrames().size(), 1u);
}

// Goes through the three states of the site window. When it is absent or hidden the frame asks for
// the files panel; when it is visible the frame raises it and sends it the command, translating
// two of the ids on the way.
TEST_F(FrameWindowCommandsTest, SiteWindowCommandsReachTheVisibleSiteWindowElseShowTheSiteFilesPanel) {
  app_->OpenFileForDirectEdit(CString(pl::FromUtf8(Write("site.html"))));
  PumpUntilIdle();
  ASSERT_EQ(app_->Services().DocumentFrames().size(), 1u);
  CorvelFrame* frame = app_->Services().DocumentFrames()[0];
  FrameSiteWindowDouble neighbours;
  // Declared after neighbours so that it is destroyed first: the double is taken out while it
  // still exists.
  ScopedClient<FrameNeighbours> install(&neighbours);
  // The list is shared by the whole program, so anything left by an earlier use is dropped before
  // the test relies on it being empty.
  SiteWindowCommandsReceived().clear();

  // No site window, then a hidden one: the panel is shown, nothing is sent.
  frame->SendMessage(WM_COMMAND, kSiteFilesCommand, 0);
  // The site window sits in a panel container among its siblings.
  const HWND container = MakeRecordingWindow(u"container", nullptr);
  ::ShowWindow(container, SW_SHOWNA);
  neighbours.site = MakeRecordingWindow(u"site", container);
  ASSERT_NE(neighbours.site, nullptr);
  // The site window exists now but has not been shown, so this counts as not visible. Together
  // with the command sent before it was made, that gives two requests with mode 0.
  frame->SendMessage(WM_COMMAND, 5000, 0);
  EXPECT_EQ(neighbours.panelModes, (std::vector<int>{0, 0}));
  EXPECT_TRUE(SiteWindowCommandsReceived().empty());

  ::ShowWindow(neighbours.site, SW_SHOWNA);
  // A sibling that is put over the site window before each command. Without it the site window
  // would already be in front, and its being raised could not be seen.
  const HWND above = MakeRecordingWindow(u"above", container);
  ::ShowWindow(above, SW_SHOWNA);
  // Two ids are translated on the way: 32027 arrives as 40026 and 32369 as 40054. The others,
  // including 40026 and 40054 themselves, arrive as they were sent.
  const struct {
    UINT command;
    UINT received;
  } cases[] = {{32027, 40026}, {40026, 40026}, {32369, 40054}, {40054, 40054},
               {5000, 5000},   {5731, 5731},   {6000, 6000}};
  for (const auto& c : cases) {
    ::SetWindowPos(above, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // GW_HWNDFIRST gives the topmost sibling, so this makes certain that the site window starts
    // each case underneath.
    ASSERT_EQ(::GetWindow(neighbours.site, GW_HWNDFIRST), above);
    SiteWindowCommandsReceived().clear();
    frame->SendMessage(WM_COMMAND, c.command, 0);
    EXPECT_EQ(SiteWindowCommandsReceived(), (std::vector<UINT>{c.received})) << c.command;
    EXPECT_EQ(::GetWindow(neighbours.site, GW_HWNDFIRST), neighbours.site) << "brought to the front: " << c.command;
  }
  EXPECT_EQ(neighbours.panelModes.size(), 2u) << "a visible site window needs no panel";
  SiteWindowCommandsReceived().clear();
  // One above 6000, the highest id forwarded in the cases, so this checks the upper edge of the
  // range.
  frame->SendMessage(WM_COMMAND, 6001, 0);
  EXPECT_TRUE(SiteWindowCommandsReceived().empty()) << "past the range";

  ::DestroyWindow(container);
}

// The workspace's private messages as its manager receives them.
class RecordingWorkspaceManager : public FrameWorkspace {
 public:
  void OnFrameMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
    received.push_back({message, wParam, lParam});
  }
  std::vector<std::tuple<UINT, WPARAM, LPARAM>> received;
};

// Counts the calls made for the one private message that the frame answers through its neighbours
// instead of the workspace's manager.
class WorkflowTrackingDouble : public FrameNeighbours {
 public:
  void ShowWorkflowTracking() override { ++shown; }
  int shown = 0;
};

// Sends every message of the range, edges included, and compares what the manager received, order
// and parameters as well. The workflow tracking message is the exception: it must be answered with
// 1 too, but shows up in the neighbours' count.
TEST_F(FrameWindowCommandsTest, TheWorkspacesPrivateMessagesReachItsManagerAndOneOpensWorkflowTracking) {
  app_->OpenFileForDirectEdit(CString(pl::FromUtf8(Write("page.html"))));
  PumpUntilIdle();
  ASSERT_EQ(app_->Services().DocumentFrames().size(), 1u);
  CorvelFrame* frame = app_->Services().DocumentFrames()[0];
  RecordingWorkspaceManager manager;
  RegisterWorkspaceManager(frame->m_hWnd, &manager);
  WorkflowTrackingDouble neighbours;
  ScopedClient<FrameNeighbours> install(&neighbours);

  std::vector<std::tuple<UINT, WPARAM, LPARAM>> expected;
  for (UINT message = kFirstWorkspaceMessage; message <= kLastWorkspaceMessage; ++message) {
    // The wParam differs for each message, so a parameter passed on with the wrong message would
    // show in the comparison.
    EXPECT_EQ(frame->SendMessage(message, message + 1, 7), 1) << message;
    if (message != kWorkflowTrackingMessage) expected.push_back({message, message + 1, 7});
  }
  EXPECT_EQ(manager.received, expected);
  EXPECT_EQ(neighbours.shown, 1);
  EXPECT_EQ(frame->SendMessage(kLastWorkspaceMessage + 1, 0, 0), 0) << "past the range: the frame's own handling";

  // The registration holds the address of a local manager, so it is withdrawn before that object
  // goes.
  UnregisterWorkspaceManager(frame->m_hWnd);
}

// Notes which frame's page information report was asked for.
class PageReportDouble : public FrameNeighbours {
 public:
  void ShowPageInformationReport(CWnd* frame) override { reports.push_back(frame); }
  std::vector<CWnd*> reports;
};

// Holds the keys down while it lives.
class HeldKeys {
 public:
  // Works on a copy of the current state, so keys that are not listed stay as they are. 0x80 is
  // the bit that marks a key as down; with it set GetKeyState answers a negative value, which is
  // what OnPageProperties tests for.
  explicit HeldKeys(std::initializer_list<int> keys) {
    ::GetKeyboardState(saved_);
    BYTE states[256];
    std::memcpy(states, saved_, sizeof states);
    for (int key : keys) states[key] = 0x80;
    ::SetKeyboardState(states);
  }
  ~HeldKeys() { ::SetKeyboardState(saved_); }
  // A copy would put the saved state back a second time when it is destroyed, so copying is ruled
  // out.
  HeldKeys(const HeldKeys&) = delete;
  HeldKeys& operator=(const HeldKeys&) = delete;

 private:
  BYTE saved_[256];
};

// Static, so that the function standing in for the dialog can note its calls without holding on to
// any local of the test.
std::vector<std::pair<CorvelFrame*, int>>& PagePropertiesShown() {
  static std::vector<std::pair<CorvelFrame*, int>> shown;
  return shown;
}

// Puts doubles in place of the dialog and the report, then sends both page properties commands
// with different keys held. Shift with Control or Alt leads to the report; no key, Shift alone or
// Control alone leads to the dialog.
TEST_F(FrameWindowCommandsTest, PagePropertiesOpenOnTheirFirstTabOrGiveWayToThePageReport) {
  app_->OpenFileForDirectEdit(CString(pl::FromUtf8(Write("properties.html"))));
  PumpUntilIdle();
  ASSERT_EQ(app_->Services().DocumentFrames().size(), 1u);
  auto* frame = dynamic_cast<CZCorvelFrame*>(app_->Services().DocumentFrames()[0]);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->ShowPagePropertiesTab(1), 0) << "no dialog yet";
  TracingImageCommandServices& services = GetTracingImageCommandServices();
  // services refers to a table shared by the whole program, so a copy is kept and put back at the
  // end.
  const TracingImageCommandServices saved = services;
  services.pageProperties = [](CorvelFrame& shownBy, int tab) { PagePropertiesShown().push_back({&shownBy, tab}); };
  PagePropertiesShown().clear();
  PageReportDouble neighbours;
  ScopedClient<FrameNeighbours> install(&neighbours);

  const struct {
    std::initializer_list<int> held;
    UINT command;
    bool report;
  } cases[] = {
      {{}, kPagePropertiesCommand, false},
      {{}, kPagePropertiesToolbarCommand, false},
      {{VK_SHIFT}, kPagePropertiesCommand, false},
      {{VK_CONTROL}, kPagePropertiesCommand, false},
      {{VK_SHIFT, VK_CONTROL}, kPagePropertiesCommand, true},
      {{VK_SHIFT, VK_MENU}, kPagePropertiesToolbarCommand, true},
  };
  for (const auto& c : cases) {
    PagePropertiesShown().clear();
    neighbours.reports.clear();
    {
      // The inner block lets the keys go as soon as the command has been handled, before the
      // checks run and the next case sets its own.
      HeldKeys keys(c.held);
      frame->SendMessage(WM_COMMAND, c.command, 0);
    }
    if (c.report) {
      EXPECT_EQ(neighbours.reports, std::vector<CWnd*>{frame}) << c.command << " held " << c.held.size();
      EXPECT_TRUE(PagePropertiesShown().empty());
    } else {
      EXPECT_TRUE(neighbours.reports.empty()) << c.command << " held " << c.held.size();
      EXPECT_EQ(PagePropertiesShown(),
                (std::vector<std::pair<CorvelFrame*, int>>{{frame, kPagePropertiesFrameStartPage}}));
    }
  }

  PagePropertiesShown().clear();
  // 1 and 4 are the ends of the valid range, and 0 and 5 lie just outside. The outer two answer 0
  // without opening anything, so only two calls are noted.
  for (int tab : {0, 1, 4, 5}) EXPECT_EQ(frame->ShowPagePropertiesTab(tab), tab >= 1 && tab <= 4 ? 1 : 0) << tab;
  EXPECT_EQ(PagePropertiesShown(), (std::vector<std::pair<CorvelFrame*, int>>{{frame, 1}, {frame, 4}}));

  services = saved;
}

// The Favorites menu as the test lays it out, and where the frame's
// browser was sent.
std::map<UINT, CString>& FavoriteFiles() {
  static std::map<UINT, CString> files;
  return files;
}

class FavoritesBrowserDouble : public FrameNeighbours {
 public:
  void NavigateFrameBrowser(CWnd* frame, const CString& address) override { visits.push_back({frame, address}); }
  std::vector<std::pair<CWnd*, CString>> visits;
};

// The frame asks for this afresh on each update of a Favorites item, so flipping pending between
// updates is enough to change the answer.
class PendingWorkspace : public FrameWorkspace {
 public:
  bool HoldsPendingItem() const override { return pending; }
  bool pending = false;
};

// First follows four menu ids to see which of them send the browser somewhere, then checks when
// the items are greyed. Hooks take the place of the real Favorites folder and of reading shortcut
// files.
TEST_F(FrameWindowCommandsTest, FavoritesLeadTheActiveFramesBrowserToTheirAddressUnlessOfflineOrBusy) {
  app_->OpenFileForDirectEdit(CString(pl::FromUtf8(Write("favorites.html"))));
  PumpUntilIdle();
  ASSERT_EQ(app_->Services().DocumentFrames().size(), 1u);
  CorvelFrame* frame = app_->Services().DocumentFrames()[0];
  const std::string pages = std::string(scratch_ / "pages");
  Write("target.html");
  // The link's target is relative, so it is looked up beside the link, in pages. The visit
  // expected below is to target.html and not to the link.
  ASSERT_EQ(::symlink("target.html", (pages + "/docs.lnk").c_str()), 0);
  FrameFavoritesHooks& hooks = GetFrameFavoritesHooks();
  const FrameFavoritesHooks saved = hooks;
  FavoriteFiles() = {{40003, u"C:\\Favorites\\news.url"},
                     {40004, CString(pl::FromNative(pages + "/docs.lnk"))},
                     {40005, u"C:\\Favorites\\notes.txt"},
                     {kSiteWindowFilesCommand, u"C:\\Favorites\\site.url"}};
  hooks.favoriteFile = [](UINT id) {
    const auto found = FavoriteFiles().find(id);
    return found != FavoriteFiles().end() ? found->second : CString();
  };
  // "news.url" is eight characters long, hence Right(8). Any other path gets an empty address, and
  // OnFavorite does not navigate to an empty one.
  hooks.internetShortcutAddress = [](const CString& path) {
    return path.Right(8) == u"news.url" ? CString(u"https://example.org/news") : CString();
  };
  FavoritesBrowserDouble neighbours;
  ScopedClient<FrameNeighbours> install(&neighbours);

  // 40005 has a file, but one that gives no address, and 40006 has no file at all. Both must drop
  // out, which leaves the two visits expected below.
  for (UINT id : {40003u, 40004u, 40005u, 40006u}) frame->SendMessage(WM_COMMAND, id, 0);
  PumpUntilIdle();
  const std::vector<std::pair<CWnd*, CString>> expected = {{frame, u"https://example.org/news"},
                                                           {frame, CString(pl::FromNative(pages + "/target.html"))}};
  EXPECT_EQ(neighbours.visits, expected) << "other files and ids lead nowhere";

  // The items wait while offline or while the workspace holds an item.
  PendingWorkspace workspace;
  RegisterWorkspaceManager(frame->m_hWnd, &workspace);
  const struct {
    bool offline;
    bool pending;
    BOOL enabled;
  } states[] = {{false, false, TRUE}, {true, false, FALSE}, {false, true, FALSE}};
  const EditorPrefsValues before = GetPrefsModel().general;
  // The second and third states differ from the first in one flag each, which shows that either
  // flag alone is enough to grey the item.
  for (const auto& state : states) {
    EditorPrefsValues prefs = before;
    prefs.workOffline = state.offline;
    GetPrefsModel().general.AssignFrom(prefs);
    workspace.pending = state.pending;
    CCmdUI ui;
    ui.m_nID = 40003;
    ui.m_bEnabled = !state.enabled;
    ui.DoUpdate(frame, TRUE);
    EXPECT_EQ(ui.m_bEnabled, state.enabled) << "offline " << state.offline << " pending " << state.pending;
  }
  // The preferences are shared by the whole program, so the values found at the start are put
  // back.
  GetPrefsModel().general.AssignFrom(before);
  UnregisterWorkspaceManager(frame->m_hWnd);

  // The site window's ids of the range stay the site window's.
  frame->SendMessage(WM_COMMAND, kSiteWindowFilesCommand, 0);
  PumpUntilIdle();
  EXPECT_EQ(neighbours.visits.size(), expected.size());

  hooks = saved;
}

// What the script menus were asked through a frame.
struct ScriptMenuCalls {
  std::vector<UINT> run;
  std::vector<UINT> updated;
  std::vector<std::tuple<HMENU, UINT, BOOL>> prepared;
};

ScriptMenuCalls& ScriptMenusAsked() {
  static ScriptMenuCalls calls;
  return calls;
}

// Hooks stand in for the script menus and note what the frame asks of them. Running, updating and
// preparing a popup are checked one after another, with ids at the edges of the range and just
// beyond it.
TEST_F(FrameWindowCommandsTest, ScriptMenuItemsRunAndUpdateThroughTheScriptMenusWhichPreparePopups) {
  app_->OpenFileForDirectEdit(CString(pl::FromUtf8(Write("menus.html"))));
  PumpUntilIdle();
  ASSERT_EQ(app_->Services().DocumentFrames().size(), 1u);
  CorvelFrame* frame = app_->Services().DocumentFrames()[0];
  FrameScriptMenuHooks& hooks = GetFrameScriptMenuHooks();
  const FrameScriptMenuHooks saved = hooks;
  ScriptMenusAsked() = {};
  // Items up to 28000 exist; the others are left to the frame.
  hooks.runItem = [](UINT id) {
    ScriptMenusAsked().run.push_back(id);
    return id <= 28000;
  };
  hooks.updateItem = [](CCmdUI* ui) {
    ScriptMenusAsked().updated.push_back(ui->m_nID);
    // Even ids are enabled and odd ones greyed, so the state that comes out shows that this hook
    // decided it.
    ui->Enable(ui->m_nID % 2 == 0);
  };
  hooks.preparePopup = [](HMENU menu, UINT index, BOOL systemMenu) {
    ScriptMenusAsked().prepared.push_back({menu, index, systemMenu});
  };

  // 26999 and 29500 lie just outside the range, and the hook is not asked about them. 29499 is
  // asked about but refused, being above 28000, so OnCmdMsg ends false for it although it appears
  // in the list of ids asked.
  for (UINT id : {27000u, 28000u, 29499u, 26999u, 29500u})
    EXPECT_EQ(frame->OnCmdMsg(id, CN_COMMAND, nullptr, nullptr), id <= 28000 && id >= 27000) << id;
  EXPECT_EQ(ScriptMenusAsked().run, (std::vector<UINT>{27000, 28000, 29499}));
  for (UINT id : {27001u, 29498u}) {
    CCmdUI ui;
    ui.m_nID = id;
    ui.DoUpdate(frame, TRUE);
    EXPECT_EQ(ui.m_bEnabled, id % 2 == 0 ? TRUE : FALSE) << id;
  }
  EXPECT_EQ(ScriptMenusAsked().updated, (std::vector<UINT>{27001, 29498}));
  HMENU popup = ::CreatePopupMenu();
  // The low word, 3, is the menu's position and the high word, 0, says that it is not the system
  // menu. The hook must receive them as two separate values.
  frame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), MAKELPARAM(3, 0));
  EXPECT_EQ(ScriptMenusAsked().prepared, (std::vector<std::tuple<HMENU, UINT, BOOL>>{{popup, 3u, FALSE}}));
  ::DestroyMenu(popup);

  hooks = saved;
}

// A change of frame brings two rounds, one for the frame that loses activation and one for the
// frame that gains it. The listeners hear each round in the order they were added, and a nonzero
// answer keeps it from those that follow.
TEST_F(FrameWindowCommandsTest, ActivationListenersHearEachChangeInTurnUntilOneAnswers) {
  app_->OpenFileForDirectEdit(CString(pl::FromUtf8(Write("first.html"))));
  CorvelFrameManager* manager = app_->GetFrameManager();
  ASSERT_NE(manager, nullptr);
  CorvelFrame* second = manager->OpenDocument(CString(pl::FromUtf8(Write("second.html"))), u"HTML", true, false);
  ASSERT_NE(second, nullptr);
  second->ShowWindow(SW_SHOW);
  manager->ActivateFrame(second);
  PumpUntilIdle();
  ASSERT_EQ(manager->Frames().size(), 2u);
  CorvelFrame* first = manager->Frames()[1];

  std::vector<std::tuple<int, CorvelFrame*, BOOL>> heard;
  int firstAnswer = 0;
  // firstAnswer is captured by reference, so the test can change this listener's answer later
  // without adding it again and so without altering its place in the order.
  const int one = AddFrameActivationListener([&](CorvelFrame* frame, BOOL active) {
    heard.push_back({1, frame, active});
    return firstAnswer;
  });
  const int two = AddFrameActivationListener([&](CorvelFrame* frame, BOOL active) {
    heard.push_back({2, frame, active});
    return 0;
  });
  manager->ActivateFrame(first);
  PumpUntilIdle();
  EXPECT_EQ(heard, (std::vector<std::tuple<int, CorvelFrame*, BOOL>>{
                       {1, second, FALSE}, {2, second, FALSE}, {1, first, TRUE}, {2, first, TRUE}}));

  heard.clear();
  // From now on the first listener answers each round, so the second must hear nothing of the next
  // change.
  firstAnswer = 1;
  manager->ActivateFrame(second);
  PumpUntilIdle();
  EXPECT_EQ(heard, (std::vector<std::tuple<int, CorvelFrame*, BOOL>>{{1, first, FALSE}, {1, second, TRUE}}))
      << "an answer ends the round";

  heard.clear();
  // With the first listener gone the second hears both rounds again, which shows that removal
  // takes out just the one whose number is given.
  RemoveFrameActivationListener(one);
  manager->ActivateFrame(first);
  PumpUntilIdle();
  EXPECT_EQ(heard, (std::vector<std::tuple<int, CorvelFrame*, BOOL>>{{2, second, FALSE}, {2, first, TRUE}}));
  // This listener still refers to heard, a local, so it must not outlive the test.
  RemoveFrameActivationListener(two);
  // The answer 0 lets a walk over the frames go on, and ForEachFrame then answers false because no
  // frame ended it.
  EXPECT_EQ(CZCorvelFrame::PassFrameBy(first), 0);
  EXPECT_FALSE(manager->ForEachFrame(&CZCorvelFrame::PassFrameBy)) << "the walk reaches every frame";
}

}  // namespace
