// The document frame in the real program: which command came from a key,
// its browser's notifications, the program's palette, the window-list
// number a new title resets, the site cache command's update, and what the
// first activation after the user's return refreshes.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QString>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/view/view/corvel_view.h"
#include "foundation/desktop/modal_state.h"
#include "foundation/files/file_url_paths.h"
#include "images/store/stored_url_object.h"
#include "images/store/url_object_store.h"
#include "platform/afx/cmd_target.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/win/input/activation.h"
#include "platform/win/messages/window_messages.h"
#include "platform/win/paint/non_client.h"
#include "platform/win/paint/window_paint.h"
#include "platform/win/windows/top_level.h"
#include "platform/win/windows/window.h"
#include "shell/app/frames/document/cz_corvel_frame.h"
#include "shell/app/frames/document/frame_browser.h"
#include "shell/app/frames/document/frame_script_menus.h"
#include "shell/app/frames/frame_neighbours.h"
#include "shell/app/frames/managers/corvel_doc_template.h"
#include "shell/app/frames/status/workspace_state.h"
#include "shell/app/launch/outside_changes.h"
#include "shell/app/launch/program_run_fixture.h"
#include "shell/app/services/app_services.h"
#include "shell/controls/panels/dock/floater_dock.h"
#include "shell/controls/panels/dock/floater_mini_frame.h"

namespace {

class FrameWindowMessagesTest : public ProgramRunTest {
 protected:
  // The one page frame of a page opened for direct editing.
  CZCorvelFrame* OpenFrame(const std::string& name) {
    app_->OpenFileForDirectEdit(CString(pl::FromUtf8(Write(name))));
    PumpUntilIdle();
    const std::vector<CorvelFrame*> frames = app_->Services().DocumentFrames();
    EXPECT_EQ(frames.size(), 1u);
    return frames.empty() ? nullptr : dynamic_cast<CZCorvelFrame*>(frames[0]);
  }
};

std::vector<bool>& AcceleratorFlagsSeen() {
  static std::vector<bool> seen;
  return seen;
}

TEST_F(FrameWindowMessagesTest, ACommandKnowsWhileItRunsWhetherAKeyGaveIt) {
  CZCorvelFrame* frame = OpenFrame("keys.html");
  ASSERT_NE(frame, nullptr);
  FrameScriptMenuHooks& hooks = GetFrameScriptMenuHooks();
  const FrameScriptMenuHooks saved = hooks;
  AcceleratorFlagsSeen().clear();
  static CZCorvelFrame* running = nullptr;
  running = frame;
  // 27001 runs 27002 from a menu while it runs.
  hooks.runItem = [](UINT id) {
    AcceleratorFlagsSeen().push_back(IsCommandFromAccelerator());
    if (id == 27001) {
      running->SendMessage(WM_COMMAND, MAKEWPARAM(27002, 0), 0);
      AcceleratorFlagsSeen().push_back(IsCommandFromAccelerator());
    }
    return true;
  };
  frame->SendMessage(WM_COMMAND, MAKEWPARAM(27000, 1), 0);
  frame->SendMessage(WM_COMMAND, MAKEWPARAM(27000, 0), 0);
  frame->SendMessage(WM_COMMAND, MAKEWPARAM(27001, 1), 0);
  EXPECT_EQ(AcceleratorFlagsSeen(), (std::vector<bool>{true, false, true, false, true}));
  EXPECT_FALSE(IsCommandFromAccelerator()) << "only while a command runs";
  hooks = saved;
}

class NotifyingBrowser : public FrameBrowser {
 public:
  bool IsBusy() const override { return busy; }
  void Stop() override {
    ++stops;
    busy = false;
  }
  void Tell(long code) { Notifications().Broadcast(this, code); }
  bool busy = false;
  int stops = 0;
};

class StateWorkspace : public FrameWorkspace {
 public:
  int CurrentState() const override { return state; }
  int state = kWorkspaceEdit;
};

TEST_F(FrameWindowMessagesTest, TheBrowserIsStoppedInEditModeRetitlesInBrowseModeAndRefreshesTheView) {
  CZCorvelFrame* frame = OpenFrame("browser.html");
  ASSERT_NE(frame, nullptr);
  auto* view = CorvelView::CastToCorvelView(frame->GetDocumentView());
  ASSERT_NE(view, nullptr);
  StateWorkspace workspace;
  RegisterWorkspaceManager(frame->m_hWnd, &workspace);
  NotifyingBrowser browser;
  frame->SetBrowser(&browser);
  ASSERT_EQ(frame->Browser(), &browser);
  CString title;
  frame->GetWindowText(title);

  struct Case {
    int state;
    bool busy;
    int stops;
    bool retitled;
  } const cases[] = {
      {kWorkspaceEdit, true, 1, false},
      {kWorkspaceEdit, false, 0, false},
      {kWorkspaceBrowse, true, 0, true},
  };
  for (const Case& c : cases) {
    workspace.state = c.state;
    EXPECT_EQ(frame->InBrowseMode(), c.state == kWorkspaceBrowse);
    browser.busy = c.busy;
    browser.stops = 0;
    browser.Tell(kBrowserBusyChanged);
    EXPECT_EQ(browser.stops, c.stops) << c.state << c.busy;
    frame->SetWindowText(u"stale");
    browser.Tell(kBrowserTitleChanged);
    CString shown;
    frame->GetWindowText(shown);
    EXPECT_EQ(shown, c.retitled ? title : CString(u"stale")) << c.state;
  }

  PumpUntilIdle();
  RECT pending{};
  ASSERT_FALSE(::GetUpdateRect(view->m_hWnd, &pending, FALSE));
  browser.Tell(kBrowserRefreshView);
  EXPECT_TRUE(::GetUpdateRect(view->m_hWnd, &pending, FALSE)) << "the page's view is drawn afresh";

  frame->SetBrowser(nullptr);
  browser.busy = true;
  browser.stops = 0;
  workspace.state = kWorkspaceEdit;
  browser.Tell(kBrowserBusyChanged);
  EXPECT_EQ(browser.stops, 0) << "a browser handed back is no longer heard";
  UnregisterWorkspaceManager(frame->m_hWnd);
}

std::vector<UINT>& PaletteNoticesHeard() {
  static std::vector<UINT> heard;
  return heard;
}

LRESULT CALLBACK PaletteListenerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == CZCorvelFrame::PaletteChangedMessage()) PaletteNoticesHeard().push_back(message);
  return ::DefWindowProcW(window, message, wParam, lParam);
}

TEST_F(FrameWindowMessagesTest, APaletteChangeRedrawsTheEditingViewsAndIsAnnouncedToTopLevelWindows) {
  CZCorvelFrame* frame = OpenFrame("palette.html");
  ASSERT_NE(frame, nullptr);
  auto* view = CorvelView::CastToCorvelView(frame->GetDocumentView());
  ASSERT_NE(view, nullptr);
  WNDCLASSW wc{};
  wc.lpfnWndProc = &PaletteListenerProc;
  wc.lpszClassName = u"FramePaletteListener";
  ::RegisterClassW(&wc);
  const HWND listener = ::CreateWindowExW(0, u"FramePaletteListener", u"listener", WS_POPUP, 0, 0, 10, 10, nullptr,
                                          nullptr, nullptr, nullptr);
  ASSERT_NE(listener, nullptr);
  PaletteNoticesHeard().clear();
  PumpUntilIdle();

  // Realising the palette changes no colours on this screen: nothing else
  // happens, whoever asks.
  EXPECT_FALSE(frame->RealiseAppPalette());
  EXPECT_EQ(frame->SendMessage(WM_QUERYNEWPALETTE, 0, 0), 0);
  frame->SendMessage(WM_PALETTECHANGED, reinterpret_cast<WPARAM>(listener), 0);
  frame->SendMessage(WM_PALETTECHANGED, reinterpret_cast<WPARAM>(frame->m_hWnd), 0);
  PumpUntilIdle();
  EXPECT_TRUE(PaletteNoticesHeard().empty());

  CZCorvelFrame::RepaintForPaletteChange();
  RECT pending{};
  EXPECT_TRUE(::GetUpdateRect(view->m_hWnd, &pending, FALSE));
  PumpUntilIdle();
  EXPECT_EQ(PaletteNoticesHeard().size(), 1u);
  ::DestroyWindow(listener);

  // Refreshing the page's views draws them again.
  EXPECT_FALSE(::GetUpdateRect(view->m_hWnd, &pending, FALSE));
  frame->RefreshDocumentViews();
  EXPECT_TRUE(::GetUpdateRect(view->m_hWnd, &pending, FALSE));
}

TEST_F(FrameWindowMessagesTest, ANewTitleResetsTheWindowListNumber) {
  CZCorvelFrame* frame = OpenFrame("title.html");
  ASSERT_NE(frame, nullptr);
  ::SetWindowLongPtrW(frame->m_hWnd, GWLP_ID, 7);
  frame->SetWindowText(u"Renamed");
  EXPECT_EQ(frame->GetDlgCtrlID(), static_cast<int>(kWindowListFirst));
  CString shown;
  frame->GetWindowText(shown);
  EXPECT_EQ(shown, u"Renamed");
}

class SitePanelDouble : public FrameNeighbours {
 public:
  void UpdateRecreateSiteCache(CCmdUI* ui) override {
    ++cacheUpdates;
    ui->Enable(cacheAvailable);
  }
  void SiteFilesPanelAppDeactivated() override { ++panelDeactivations; }
  void RefreshSiteFilesPanel() override { ++panelRefreshes; }
  void RecheckTemplateInstances(CWnd* frame) override { recheckedFrames.push_back(frame); }

  bool cacheAvailable = true;
  int cacheUpdates = 0;
  int panelDeactivations = 0;
  int panelRefreshes = 0;
  std::vector<CWnd*> recheckedFrames;
};

TEST_F(FrameWindowMessagesTest, TheSiteCacheCommandIsTheSiteFilesPanelsToEnable) {
  CZCorvelFrame* frame = OpenFrame("cache.html");
  ASSERT_NE(frame, nullptr);
  const auto update = [frame] {
    CCmdUI ui;
    ui.m_nID = kRecreateSiteCacheCommand;
    ui.m_bEnabled = TRUE;
    ui.DoUpdate(frame, TRUE);
    return ui.m_bEnabled != FALSE;
  };
  EXPECT_FALSE(update()) << "without the panel";
  SitePanelDouble panel;
  ScopedClient<FrameNeighbours> install(&panel);
  for (const bool available : {true, false}) {
    panel.cacheAvailable = available;
    EXPECT_EQ(update(), available);
  }
  EXPECT_EQ(panel.cacheUpdates, 2);
}

void WriteFramePicture(const std::filesystem::path& path, int width) {
  std::filesystem::create_directories(path.parent_path());
  QImage image(width, 4, QImage::Format_RGB32);
  image.fill(QColor(40, 40, 200));
  ASSERT_TRUE(image.save(QString::fromStdString(path.string()), "PNG"));
}

// The user's return: the program's leaving reaches the site files panel;
// the first activation afterwards re-checks the frame's template pages (and
// again through the frame-sync message it posts), reads changed pictures
// again and refreshes the site files panel; a later activation does none
// of it. Leaving the frame ends the code view's turn.
TEST_F(FrameWindowMessagesTest, TheFirstActivationAfterTheUsersReturnRefreshesWhatMayHaveChanged) {
  CZCorvelFrame* frame = OpenFrame("return.html");
  ASSERT_NE(frame, nullptr);
  const std::filesystem::path picturePath = std::filesystem::path(scratch_.path()) / "pages" / "images" / "p.png";
  WriteFramePicture(picturePath, 3);
  CString page;
  PathToFileURL(CString(pl::FromNative(Write("return.html")).c_str()), page);
  StoredURLObject* picture = GetURLObjectStore()->ResolveAndGet(page, CString(), u"images/p.png");
  ASSERT_NE(picture, nullptr);
  ASSERT_EQ(picture->GetSize().cx, 3);
  SitePanelDouble panel;
  ScopedClient<FrameNeighbours> install(&panel);
  CWnd* main = app_->m_pMainWnd;

  frame->SetCodeViewActive(true);
  frame->SendMessage(WM_NCACTIVATE, FALSE, 0);
  EXPECT_FALSE(frame->IsCodeViewActive());

  main->SendMessage(WM_ACTIVATEAPP, FALSE, 0);
  EXPECT_EQ(panel.panelDeactivations, 1);
  main->SendMessage(WM_ACTIVATEAPP, TRUE, 0);
  WriteFramePicture(picturePath, 9);
  ASSERT_TRUE(CZCorvelFrame::PendingFirstActivation());
  frame->SendMessage(WM_NCACTIVATE, TRUE, 0);
  EXPECT_FALSE(CZCorvelFrame::PendingFirstActivation());
  EXPECT_EQ(panel.recheckedFrames, std::vector<CWnd*>{frame});
  EXPECT_EQ(panel.panelRefreshes, 1);
  EXPECT_EQ(picture->GetSize().cx, 9) << "the changed picture is read again";
  PumpUntilIdle();
  EXPECT_EQ(panel.recheckedFrames, (std::vector<CWnd*>{frame, frame})) << "the frame-sync message";

  frame->SendMessage(WM_NCACTIVATE, TRUE, 0);
  PumpUntilIdle();
  EXPECT_EQ(panel.recheckedFrames.size(), 2u);
  EXPECT_EQ(panel.panelRefreshes, 1);
  picture->Release();
}

// A page window standing on its own (outside the main window)
// keeps looking active while a floating panel has the activation, not while
// another window has it.
TEST_F(FrameWindowMessagesTest, AStandAlonePageWindowLooksActiveWhileAFloatingPanelIsActive) {
  auto* frame = new CZCorvelFrame;
  ASSERT_TRUE(frame->Create(nullptr, u"alone", WS_OVERLAPPEDWINDOW, RECT{0, 0, 300, 200}));
  ::SetActiveWindow(frame->m_hWnd);
  ASSERT_TRUE(pl::ShowsActive(frame->m_hWnd));

  CFloaterDock dock;
  auto* floater = new CFloaterMiniFrameWin(&dock);
  ASSERT_TRUE(floater->CreateFrame(nullptr, RECT{0, 0, 100, 100}));
  ::SetActiveWindow(floater->m_hWnd);
  ASSERT_EQ(::GetActiveWindow(), floater->m_hWnd);
  EXPECT_TRUE(pl::ShowsActive(frame->m_hWnd)) << "the panel serves the page";

  ::SetActiveWindow(frame->m_hWnd);
  ::SetActiveWindow(app_->m_pMainWnd->m_hWnd);
  EXPECT_FALSE(pl::ShowsActive(frame->m_hWnd)) << "another window took the activation";
  floater->DestroyWindow();
  frame->DestroyWindow();
}

// A new size resets the status panes (their texts go); a move alone keeps
// them. The download size reaches the bar's pane unless the frame is hidden.
// A status message hides pane 0's child while it shows.
TEST_F(FrameWindowMessagesTest, StatusPanesFollowTheFramesSizeShowTheDownloadSizeAndGiveWayToAMessage) {
  CZCorvelFrame* frame = OpenFrame("panes.html");
  ASSERT_NE(frame, nullptr);
  frame->Restore();
  frame->MoveWindow(0, 0, 500, 400);
  CZStatusBar& bar = frame->StatusBar();
  // A pane bound to a command takes its state from the frame's handler when
  // the panes update; the link text they show stays.
  constexpr int kBoundPane = 3;
  const struct {
    const char* name;
    UINT flags;
    bool updated;
  } changes[] = {{"moved", SWP_NOSIZE, false}, {"resized", SWP_NOMOVE, true}};
  for (const auto& c : changes) {
    bar.SetPaneInfo(kBoundPane, kAlwaysDisabledEditCommand, SBPS_NOBORDERS, 0);
    frame->SetStatusLinkText(u"link");
    frame->SetWindowPos(nullptr, 10, 10, 450, 350, c.flags | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ((bar.GetPaneStyle(kBoundPane) & SBPS_DISABLED) != 0, c.updated) << c.name;
    EXPECT_EQ(bar.GetPaneText(1), CString(u"link")) << c.name;
  }
  // The idle status pass ends with the panes' update; clearing the link
  // text lets them show their own content again.
  bar.SetPaneInfo(kBoundPane, kAlwaysDisabledEditCommand, SBPS_NOBORDERS, 0);
  frame->OnIdleStatus();
  EXPECT_NE(bar.GetPaneStyle(kBoundPane) & SBPS_DISABLED, 0u);
  EXPECT_EQ(bar.GetPaneText(1), CString(u"link"));
  frame->ClearStatusLinkText();
  EXPECT_FALSE(frame->IsStatusLinkTextBusy());
  EXPECT_TRUE(bar.GetPaneText(1).IsEmpty());
  bar.SetPaneInfo(kBoundPane, 0, SBPS_NOBORDERS, 0);

  bar.SetDownloadPaneActive(true);
  frame->SetDownloadSizeText(u"3K / 1 sec");
  EXPECT_EQ(bar.GetPaneText(2), CString(u"3K / 1 sec"));
  frame->ShowWindow(SW_HIDE);
  frame->SetDownloadSizeText(u"9K / 2 sec");
  EXPECT_EQ(bar.GetPaneText(2), CString(u"3K / 1 sec")) << "a hidden frame leaves its bar alone";
  EXPECT_EQ(frame->downloadSizeText, CString(u"9K / 2 sec"));
  frame->ShowWindow(SW_SHOW);
  bar.SetDownloadPaneActive(false);

  // A status message takes pane 0 from its child until it is cleared or
  // unlocked.
  EXPECT_TRUE(bar.PaneZeroChildMayShow());
  frame->SetStatusMessage(u"Saving", false);
  EXPECT_FALSE(bar.PaneZeroChildMayShow());
  frame->ClearStatusMessage();
  EXPECT_TRUE(bar.PaneZeroChildMayShow());
  frame->SetStatusMessage(u"Sending", true);
  EXPECT_FALSE(bar.PaneZeroChildMayShow());
  frame->UnlockStatusMessage();
  EXPECT_TRUE(bar.PaneZeroChildMayShow());
  frame->ClearStatusMessage();
}

// No page window is made while the program waits on a modal window, and a
// run that only administers a site shows none.
TEST_F(FrameWindowMessagesTest, NoFrameIsMadeInAModalStateNorShownInAnAdministrationRun) {
  EnterModalDepth();
  auto* refused = new CZCorvelFrame;
  EXPECT_FALSE(refused->Create(nullptr, u"refused", WS_OVERLAPPEDWINDOW, RECT{0, 0, 300, 200}));
  LeaveModalDepth();
  auto* frame = new CZCorvelFrame;
  ASSERT_TRUE(frame->Create(nullptr, u"made", WS_OVERLAPPEDWINDOW, RECT{0, 0, 300, 200}));
  app_->launchAndAdminister = TRUE;
  frame->ActivateFrame(SW_SHOW);
  EXPECT_FALSE(frame->IsWindowVisible());
  app_->launchAndAdminister = FALSE;
  frame->ActivateFrame(SW_SHOW);
  EXPECT_TRUE(frame->IsWindowVisible());
  frame->DestroyWindow();
}

// The menu bars the program puts on its windows.
class RecordedMenuBars : public AppServices {
 public:
  void SetScriptMenuBar(CWnd* window, const CString& id) override { bars.emplace_back(window, id); }
  std::vector<std::pair<CWnd*, CString>> bars;
};

// A page window inside the main window shares the main window's menu bar; a
// page window of its own carries it.
TEST_F(FrameWindowMessagesTest, APageWindowOfItsOwnCarriesTheMainMenuBar) {
  RecordedMenuBars services;
  app_->SetServices(&services);
  auto* inside = new CZCorvelFrame;
  ASSERT_TRUE(inside->LoadFrame(kDocTemplateResource, WS_OVERLAPPEDWINDOW));
  EXPECT_FALSE(inside->IsInOpen());
  CWnd* main = app_->m_pMainWnd;
  app_->m_pMainWnd = nullptr;
  auto* own = new CZCorvelFrame;
  const BOOL loaded = own->LoadFrame(kDocTemplateResource, WS_OVERLAPPEDWINDOW);
  app_->m_pMainWnd = main;
  ASSERT_TRUE(loaded);
  EXPECT_EQ(services.bars, (std::vector<std::pair<CWnd*, CString>>{{own, CString(kMainMenuBarId)}}));
  app_->SetServices(nullptr);
  own->DestroyWindow();
  inside->DestroyWindow();
  PumpUntilIdle();
}

}  // namespace
