// The site window on real windows of the offscreen platform: a test-made
// holding frame with the host, the site window, its bar, the three panes
// and the site log; the registry a scratch one.
#include "siteviews/window/site_frame.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QToolTip>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "SiteFTP/definitions/commands/site_file_commands.h"
#include "SiteFTP/definitions/files/site_definition_services.h"
#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "SiteFTP/definitions/site_map/site_map_view.h"
#include "SiteFTP/definitions/site_status.h"
#include "SiteFTP/definitions/sites/scratch_registry_test_support.h"
#include "SiteFTP/definitions/verir_agent.h"
#include "SiteFTP/transfer/log/ftp_log.h"
#include "SiteFTP/transfer/log/ftp_log_site.h"
#include "engine/document/search/search_context.h"
#include "engine/view/frame/corvel_frame.h"
#include "foundation/drawing/ui_font_table.h"
#include "foundation/strings/string_tables.h"
#include "media/preview/browser_list.h"
#include "media/preview/testing/recording_browser.h"
#include "platform/afx/frame_wnd.h"
#include "platform/afx/menu.h"
#include "platform/afx/msg_map.h"
#include "platform/afx/win_app.h"
#include "platform/base/strings/utf.h"
#include "platform/commctrl/tooltip.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/net/verir/ftp_test_server.h"
#include "platform/net/verir/ssh_test_server.h"
#include "platform/reg/profile.h"
#include "platform/res/resource_library.h"
#include "platform/win/input/activation.h"
#include "platform/win/input/cursor.h"
#include "platform/win/input/window_widget_qt.h"
#include "platform/win/paint/move_size.h"
#include "platform/win/system/message_box.h"
#include "platform/win/windows/window_automation.h"
#include "platform/win/windows/window_text.h"
#include "server/connect/servers/configure_server_dialog.h"
#include "shell/app/frames/document/frame_script_menus.h"
#include "shell/app/frames/frame_neighbours.h"
#include "shell/app/frames/screen_areas.h"
#include "shell/controls/panels/floater_container.h"
#include "shell/controls/testing/program_resources.h"
#include "shell/dialogs/optional/warning_dialogs.h"
#include "siteviews/files/file_browser_keys.h"
#include "siteviews/files/file_view.h"
#include "siteviews/map/site_map_pane_parts.h"
#include "siteviews/map/site_map_site_window.h"
#include "siteviews/map/site_view.h"
#include "siteviews/remote/rem_file_view.h"
#include "siteviews/shared/definition/definition_display.h"
#include "siteviews/shared/definition/site_definition_dialog.h"
#include "siteviews/shared/definition/site_wizard_pages.h"
#include "siteviews/shared/entry/site_window_entry.h"
#include "siteviews/shared/status/site_error_dialog.h"
#include "siteviews/shared/status/site_export_login_dialog.h"
#include "siteviews/shared/status/site_status_dialog.h"
#include "siteviews/sitelist/site_list_dialog.h"
#include "siteviews/window/site_combo_entries.h"
#include "siteviews/window/site_floater.h"
#include "siteviews/window/site_frame_services.h"
#include "siteviews/window/site_snap_frame.h"
#include "siteviews/window/sync_dialog.h"

namespace {

// A plain pane for the page side of the map. CView leaves OnDraw to its subclasses, so an empty
// one is needed before a pane can be made.
class FramePagePane : public CView {
 protected:
  void OnDraw(CDC*) override {}
};

// Gives the window a real site view, because MapView casts the pane to CSiteView and the zoom and
// selection tests work on it. Only the page pane is replaced.
class FramePaneParts : public ProgramSiteMapPaneParts {
 public:
  CView* NewSiteView() override { return new CSiteView; }
  CView* NewPagePane() override { return new FramePagePane; }
};

// The application's exit command, counted.
class ExitCountingApp : public CWinApp {
 public:
  void OnExitCommand() { ++exits; }
  int exits = 0;
  DECLARE_MESSAGE_MAP()
};
// The window's exit arrives as a command, so the count rises only when the message reaches the
// application object.
BEGIN_MESSAGE_MAP(ExitCountingApp, CWinApp)
ON_COMMAND(kSiteFrameExitCommand, OnExitCommand)
END_MESSAGE_MAP()

class SiteFrameTest : public site_registry_testing::ScratchRegistry {
 protected:
  static void SetUpTestSuite() {
    // Has to be set before the application is made: Qt picks its platform then, and a later change
    // would have no effect.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    gdi::EnsureGuiApplication();
    pl::RegisterDialogClasses();
    // The loader and the tables must be in place before a test compares texts loaded by number or
    // key.
    pl::InstallStringResourceLoader();
    LoadStringTables();
  }
  // The site list and the data folder belong to the whole process, so each test starts them from
  // known values. The data folder is redirected because deleted files go to the Trash below it.
  void SetUp() override {
    ScratchRegistry::SetUp();
    const char* data = std::getenv("XDG_DATA_HOME");
    // Kept apart from the text, because a variable that was not set differs from one that was
    // empty, and TearDown restores either.
    hadDataHome_ = data != nullptr;
    if (data) dataHome_ = data;
    // The process number keeps test runs at the same time apart; process 1234 uses
    // ql-site-frame-1234. The folder is only named here, so tests that write directly into it
    // create it first.
    dataDir_ = std::filesystem::temp_directory_path() / ("ql-site-frame-" + std::to_string(::getpid()));
    setenv("XDG_DATA_HOME", dataDir_.c_str(), 1);
    CSites& sites = CSites::Get();
    sites.RemoveAll();
    sites.m_SiteBarMode = 1;
    // The value -1 stands for no current site and no current server configuration; 0 would already
    // be the first entry.
    sites.m_CurrentSite = -1;
    sites.m_CurrentServerConfiguration = -1;
    sites.m_SiteWindowClosed = false;
    // Must come before any window is made: the host asks these parts for its panes while it is
    // created.
    SetSiteMapPaneParts(&parts_);
  }
  void TearDown() override {
    // The hooks go first: they can hold references to locals of a test that has ended, and
    // destroying the windows could still open a dialog.
    pl::SetDialogAutomation(nullptr);
    pl::SetMessageBoxHook(nullptr);
    // The host is a child of the frame and is destroyed before it. The fixture owns the host
    // object and deletes it; the frame deletes itself with its window, so it gets no delete here.
    if (host_ && host_->m_hWnd) host_->DestroyWindow();
    delete host_;
    if (frame_ && frame_->m_hWnd) frame_->DestroyWindow();
    PumpUntilIdle();
    CWnd::DeleteTempMap();
    // Only after the windows are gone, since parts_ serves them as long as they live.
    SetSiteMapPaneParts(nullptr);
    CSites& sites = CSites::Get();
    sites.RemoveAll();
    sites.m_SiteBarMode = 1;
    sites.m_CurrentServerConfiguration = 0;
    sites.m_SiteWindowClosed = false;
    std::filesystem::remove_all(dataDir_);
    if (hadDataHome_) {
      setenv("XDG_DATA_HOME", dataHome_.c_str(), 1);
    } else {
      unsetenv("XDG_DATA_HOME");
    }
    ScratchRegistry::TearDown();
  }
  // The holding frame, the host and the site window in it.
  void MakeWindow() {
    // Created visible and before the host, which needs it as parent. A failed ASSERT here leaves
    // only this function, and TearDown still clears up.
    frame_ = new CFrameWnd;  // deletes itself when destroyed
    ASSERT_TRUE(frame_->Create(nullptr, u"Site", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 800, 500}));
    host_ = new SiteFloater;
    ASSERT_TRUE(host_->CreateHost(frame_, RECT{0, 0, 800, 480}));
    PumpUntilIdle();
  }
  // An ordinary site is left without any server access, which several tests rely on to get the
  // question about a missing server. A server configuration gets FTP, so that it has a display
  // name.
  static void AddSite(const char16_t* name, bool serverConfiguration = false) {
    CSiteInfo site;
    site.m_SiteName = name;
    site.m_ServerConfiguration = serverConfiguration;
    if (serverConfiguration) site.m_RemoteAccess.m_AccessType = kAccessFTP;
    CSites::Get().Add(std::move(site));
  }
  // The fixture's own host comes first, then the one a floating frame made. One of the two must be
  // set before this is called.
  CSiteFrame& Window() { return (host_ ? host_ : heldHost_)->SiteWindow(); }
  void Command(UINT id) { Window().SendMessage(WM_COMMAND, id); }
  std::vector<std::string> ComboTexts() {
    std::vector<std::string> texts;
    CComboBox& combo = Window().Bar().SiteCombo();
    for (int i = 0; i < combo.GetCount(); ++i) {
      CString text;
      combo.GetLBText(i, text);
      texts.push_back(pl::ToUtf8(text.View()));
    }
    return texts;
  }
  // The value -7 marks a key that is not there. It has to differ from what a layout really stores,
  // such as 0 for a hidden log or -1 for the redock id.
  static int Stored(const char16_t* key) {
    return static_cast<int>(pl::AppProfile().GetProfileInt(kSiteFrameSection, key, -7));
  }
  static void AnswerDialogOnce(const std::function<void(HWND)>& steps) {
    pl::SetDialogAutomation([steps](HWND window) {
      // The automation takes itself off before the steps run, so it answers one dialog only; a
      // dialog that opens later is left to whatever the test installs next. If no dialog opens, it
      // stays armed.
      pl::SetDialogAutomation(nullptr);
      steps(window);
    });
  }
  // The same message a clicked button sends to its dialog, with the id in the low word and the
  // notification in the high one.
  static void Press(HWND dialog, int id) { ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

  controls_test::ProgramResources resources_;
  FramePaneParts parts_;
  CFrameWnd* frame_ = nullptr;
  // Owned by the fixture. A test that deletes it early must set it to null, or TearDown would
  // delete it again.
  SiteFloater* host_ = nullptr;
  // The host a floating frame made for itself.
  SiteFloater* heldHost_ = nullptr;
  std::filesystem::path dataDir_;
  std::string dataHome_;
  bool hadDataHome_ = false;
  int window_automation_count_ = 0;
};

// Follows the window from its making to its end. The registration in the site list and the log's
// must both be there afterwards, and both be gone once the host is destroyed.
TEST_F(SiteFrameTest, MakesTheBarThePanesAndTheLogAndRegistersItself) {
  MakeWindow();
  CSiteFrame& window = Window();
  EXPECT_EQ(CSites::Get().GetSiteFrame(), &window);
  EXPECT_NE(window.Bar().m_hWnd, nullptr);
  EXPECT_NE(window.GetSiteFileView(), nullptr);
  EXPECT_NE(window.GetRemoteFileView(), nullptr);
  EXPECT_NE(window.MapView(), nullptr);
  // The two file views must know each other, which the window has to arrange after making both.
  EXPECT_EQ(window.GetSiteFileView()->Partner(), window.GetRemoteFileView());
  ASSERT_NE(window.Log(), nullptr);
  EXPECT_FALSE(window.Log()->IsWindowVisible()) << "no \"LogVisible\" 1: the log starts hidden";
  EXPECT_EQ(GetFTPLog(), window.Log());
  // Nothing is stored in the scratch registry, so this is the default of LoadLayout.
  EXPECT_EQ(window.TransferTimeout(), 60);
  host_->DestroyWindow();
  EXPECT_EQ(CSites::Get().GetSiteFrame(), nullptr);
  EXPECT_EQ(GetFTPLog(), nullptr);
}

// The making must fail as a whole: the window has no handle, and the site list, the entry points
// and the map must not point at a half-made object.
TEST_F(SiteFrameTest, WithoutItsPanesTheWindowIsNotMadeAndLeavesNothingRegistered) {
  SetSiteMapPaneParts(nullptr);  // the map pane cannot be made
  frame_ = new CFrameWnd;        // deletes itself when destroyed
  ASSERT_TRUE(frame_->Create(nullptr, u"Site", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 800, 500}));
  // The host object exists although its window does not; TearDown tests the handle and then
  // deletes the object.
  host_ = new SiteFloater;
  EXPECT_FALSE(host_->CreateHost(frame_, RECT{0, 0, 800, 480}));
  EXPECT_EQ(host_->SiteWindow().m_hWnd, nullptr);
  EXPECT_EQ(CSites::Get().GetSiteFrame(), nullptr);
  EXPECT_EQ(GetSiteWindowEntryTarget(), nullptr);
  EXPECT_EQ(GetSiteMapSiteWindow(), nullptr);
}

// Traces the operation mark: 1 is accepted, a second 1 refused with 0, and the exit asked for in
// between only requests a stop. The closing 0 then runs the exit, so the count goes from 0 to 1.
TEST_F(SiteFrameTest, ASecondOperationIsRefusedAndAnExitAskedMeanwhileRunsWhenItEnds) {
  // Made before the window, so that the application is there when the exit command is sent to it.
  ExitCountingApp app;
  MakeWindow();
  CSiteFrame& window = Window();
  ASSERT_EQ(window.SetOperationInProgress(1), 1);
  EXPECT_EQ(window.SetOperationInProgress(1), 0);
  EXPECT_TRUE(window.IsOperationInProgress()) << "the first operation goes on";
  EXPECT_FALSE(CSites::Get().CloseSiteWindowForExit()) << "the exit is refused while the operation runs";
  EXPECT_TRUE(window.IsStopRequested());
  EXPECT_EQ(app.exits, 0);
  EXPECT_EQ(window.SetOperationInProgress(0), 1);
  EXPECT_EQ(app.exits, 1) << "ending the operation runs the exit put off";
  // A second operation begins and ends without another exit: the exit put off was used up, and the
  // count stays at 1.
  EXPECT_EQ(window.SetOperationInProgress(1), 1);
  EXPECT_EQ(window.SetOperationInProgress(0), 1);
  EXPECT_EQ(app.exits, 1);
  // A guard on the server view blocks an operation just as a running one does. It is taken back so
  // that the later clearing up finds the view idle.
  window.GetRemoteFileView()->refreshGuard = TRUE;
  EXPECT_EQ(window.SetOperationInProgress(1), 0) << "not while the server view updates";
  window.GetRemoteFileView()->refreshGuard = FALSE;
}

// Each case starts with both trees on and switches one choice off, so a leftover from the case
// before cannot hide a wrong answer. With only the local tree chosen, the expected pair is off and
// on.
TEST_F(SiteFrameTest, FileViewRedrawSwitchesTheChosenTrees) {
  MakeWindow();
  CSiteFrame& window = Window();
  const struct {
    int which;
    BOOL local;
    BOOL remote;
  } cases[] = {{kSiteLocalTree, FALSE, TRUE}, {kSiteRemoteTree, TRUE, FALSE}, {kSiteBothTrees, FALSE, FALSE}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.which);
    window.SetFileViewRedraw(kSiteBothTrees, TRUE, TRUE);
    window.SetFileViewRedraw(c.which, FALSE, FALSE);
    EXPECT_EQ(window.IsFileViewRedrawOn(kSiteLocalTree), c.local);
    EXPECT_EQ(window.IsFileViewRedrawOn(kSiteRemoteTree), c.remote);
  }
  // Both trees were off after the last case. The different third argument does not keep them from
  // being switched on.
  window.SetFileViewRedraw(kSiteBothTrees, TRUE, FALSE);
  EXPECT_TRUE(window.IsFileViewRedrawOn(kSiteLocalTree));
  EXPECT_TRUE(window.IsFileViewRedrawOn(kSiteRemoteTree));
}

// The scratch registry has no stored layout, so these are the defaults. A 600 by 400 container in
// a work area of 1920 by 1040 starts at (1920 - 600) / 2 = 660 and (1040 - 400) / 2 = 320.
TEST_F(SiteFrameTest, WithoutASiteFrameGroupTheContainerIsCentredAndTheWindowCollapsed) {
  MakeWindow();
  RECT work{};
  GetWorkArea(work);
  const LONG left = (work.right - work.left - 600) / 2;
  const LONG top = (work.bottom - work.top - 400) / 2;
  const RECT max = host_->MaxContainer();
  EXPECT_EQ(max.left, left);
  EXPECT_EQ(max.top, top);
  EXPECT_EQ(max.right - max.left, 600);
  EXPECT_EQ(max.bottom - max.top, 400);
  EXPECT_EQ(host_->RedockId(), -1);
  EXPECT_TRUE(Window().IsCollapsed());
  EXPECT_EQ(Window().GetSiteFileView()->GetSortColumn(), 0);
}

// Saves the same window twice. The size and date widths are there each time, while the name widths
// appear only in the expanded round.
TEST_F(SiteFrameTest, ACollapsedSaveWritesNoNameWidthsAndAnExpandedOneDoes) {
  MakeWindow();
  CSiteFrame& window = Window();
  for (bool collapsed : {true, false}) {
    SCOPED_TRACE(collapsed);
    window.SetCollapsed(collapsed);
    window.SaveLayout();
    // Compares two conditions: the key has to be missing when collapsed is true and present when
    // it is false.
    EXPECT_EQ(Stored(u"Remote Name Width") == -7, collapsed);
    EXPECT_EQ(Stored(u"Local Name Width") == -7, collapsed);
    EXPECT_NE(Stored(u"Local Size Width"), -7);
    EXPECT_NE(Stored(u"Remote Date Width"), -7);
    EXPECT_EQ(Stored(u"Local Sort Column"), 0);
    EXPECT_EQ(Stored(u"LogVisible"), 0);
    // The default is the opposite of what is expected, so a value that was not written fails the
    // test and is not mistaken for the right one.
    EXPECT_EQ(pl::AppProfile().GetProfileBool(kSiteFrameSection, u"Collapsed Mode", !collapsed), collapsed);
    // The container was not moved, so its stored edges still lie the default 600 apart.
    EXPECT_EQ(Stored(u"MaxContainerRight") - Stored(u"MaxContainerLeft"), 600);
    EXPECT_EQ(Stored(u"redockID"), -1);
  }
}

// The same close message is sent twice to the site window. With the log active it hides the log;
// with the frame active it hides the frame.
TEST_F(SiteFrameTest, ClosingWithTheLogActiveClosesOnlyTheLog) {
  MakeWindow();
  CSiteFrame& window = Window();
  Command(kSiteFrameShowLogCommand);
  CFTPLog* log = window.Log();
  ASSERT_TRUE(log->IsWindowVisible());
  ::SetActiveWindow(log->m_hWnd);
  PumpUntilIdle();
  // Asserted because the rest means nothing otherwise: without the log active, the first close
  // would already hide the frame.
  ASSERT_EQ(::GetActiveWindow(), log->m_hWnd);
  window.SendMessage(WM_CLOSE);
  PumpUntilIdle();
  EXPECT_FALSE(log->IsWindowVisible());
  EXPECT_TRUE(frame_->IsWindowVisible()) << "only the log closed";
  ::SetActiveWindow(frame_->m_hWnd);
  window.SendMessage(WM_CLOSE);
  PumpUntilIdle();
  EXPECT_FALSE(frame_->IsWindowVisible()) << "closing the window hides its holding frame";
}

// The list must read, from top to bottom, desktop, drives, separator, define entry. At least three
// entries are needed, as the number of drives depends on the machine.
TEST_F(SiteFrameTest, AnEmptySiteListListsThePlacesTheSeparatorAndTheDefineEntry) {
  MakeWindow();
  const std::vector<std::string> texts = ComboTexts();
  ASSERT_GE(texts.size(), 3u);
  const CString desktop(LookupLocalizedString(u"site/filebrowser/rootitemname"));
  ASSERT_FALSE(desktop.IsEmpty());
  EXPECT_EQ(texts.front(), pl::ToUtf8(desktop.View()));
  EXPECT_EQ(texts[texts.size() - 2], "------------------------");
  EXPECT_EQ(texts.back(), pl::ToUtf8(CString(LookupLocalizedString(u"site/local/siteDefine")).View()));
  CComboBox& combo = Window().Bar().SiteCombo();
  // Skips the desktop at the start and the last two entries. With five entries it looks at 1 and
  // 2, as 3 is the separator and 4 the define entry.
  for (int i = 1; i + 2 < combo.GetCount(); ++i)
    EXPECT_EQ(static_cast<int>(static_cast<INT_PTR>(combo.GetItemData(i))), kSiteComboDriveData) << i;
  EXPECT_EQ(combo.GetCurSel(), 0) << "no current site: the remembered entry, the desktop";
  EXPECT_EQ(Window().Bar().GetSiteComboText(), desktop);
}

// The names are added out of order and in mixed case. The expected order ignores case, puts the
// underscore after the letters and sets the server configuration before them all.
TEST_F(SiteFrameTest, TheSiteComboListsServerConfigurationsFirstThenTheSitesSortedByName) {
  AddSite(u"b");
  AddSite(u"A");
  AddSite(u"c");
  AddSite(u"_a");
  AddSite(u"Live", true);
  MakeWindow();
  std::vector<std::string> sites;
  CComboBox& combo = Window().Bar().SiteCombo();
  for (int i = 0; i < combo.GetCount(); ++i) {
    // Entries that are no site carry negative data, while a site carries its index in the site
    // list, so this keeps the sites alone.
    if (static_cast<INT_PTR>(combo.GetItemData(i)) < 0) continue;
    CString text;
    combo.GetLBText(i, text);
    sites.push_back(pl::ToUtf8(text.View()));
  }
  CString live;
  CSites::Get().FindSiteByName(u"Live")->GetServerDisplayName(live);
  EXPECT_EQ(sites, (std::vector<std::string>{pl::ToUtf8(live.View()), "A", "b", "c", "_a"}));
  // Filling the combo reorders the site list itself. An index taken before the window is made may
  // therefore name another site afterwards.
  EXPECT_EQ(CSites::Get().GetAt(0)->m_SiteName, u"A") << "the site list itself is sorted";

  // Each entry's picture of the combo's image list, by the kind of entry;
  // without the shell's icons the places take their fixed pictures.
  const struct {
    INT_PTR data;
    int picture;
  } kinds[] = {{kSiteComboDesktopData, kSiteComboDesktopPicture},
               {kSiteComboDriveData, kSiteComboDrivePicture},
               {kSiteComboSeparatorData, kSiteComboSeparatorPicture},
               {kSiteComboDefineData, kSiteComboDefinePicture}};
  CComboBoxEx& pictured = Window().Bar().SiteCombo();
  EXPECT_NE(pictured.GetImageList(), nullptr);
  for (int i = 0; i < pictured.GetCount(); ++i) {
    COMBOBOXEXITEM item{};
    // The data is asked for along with both pictures, because it tells which kind of entry this
    // is.
    item.mask = CBEIF_IMAGE | CBEIF_SELECTEDIMAGE | CBEIF_LPARAM;
    item.iItem = i;
    ASSERT_TRUE(pictured.GetItem(&item));
    // Starts from the picture of an ordinary site, then corrects it for a server configuration and
    // last for a special entry. The sign is tested first, because only data from 0 upwards is an
    // index into the list.
    int expected = kSiteComboSitePicture;
    if (item.lParam >= 0 && CSites::Get().GetAt(static_cast<int>(item.lParam))->m_ServerConfiguration)
      expected = kSiteComboServerPicture;
    for (const auto& kind : kinds)
      if (item.lParam == kind.data) expected = kind.picture;
    EXPECT_EQ(item.iImage, expected) << i;
    EXPECT_EQ(item.iSelectedImage, expected) << i;
  }
}

// Choosing in the combo changes what the local view shows, not which site is current; the index
// has to stay at -1 after both choices.
TEST_F(SiteFrameTest, AChosenEntryGoesToTheLocalViewAndMakesNothingCurrent) {
  AddSite(u"Shop");
  MakeWindow();
  CSiteBar& bar = Window().Bar();
  CComboBox& combo = bar.SiteCombo();
  const int shop = combo.FindStringExact(0, u"Shop");
  // More than 0, because the desktop is entry 0; a name that is not found gives a negative result.
  ASSERT_GT(shop, 0);
  combo.SetCurSel(shop);
  bar.ApplySiteComboSelection();
  EXPECT_EQ(CSites::Get().m_CurrentSite, -1);
  const CString desktop(LookupLocalizedString(u"site/filebrowser/rootitemname"));
  EXPECT_EQ(bar.GetSiteComboText(), desktop)
      << "the local view finds no files of the site, shows the whole tree and the combo follows it";
  combo.SetCurSel(0);
  bar.ApplySiteComboSelection();
  CString first;
  Window().GetSiteFileView()->GetItemKey(0, first);
  EXPECT_FALSE(first.IsEmpty()) << "the desktop's places fill the local view";
  EXPECT_EQ(CSites::Get().m_CurrentSite, -1);
  // The bar stores its selection when its window goes, so the value is read only after this.
  bar.DestroyWindow();
  EXPECT_EQ(pl::AppProfile().GetProfileString(kSiteSelectionSection, kLastSiteSelectedKey), desktop);
}

// The server view is made active before each command, so the dialog can open only if the window
// sends the command to the local list regardless of the active pane.
TEST_F(SiteFrameTest, TheServerConfigurationCommandsReachTheLocalListFromAnyPane) {
  AddSite(u"Loopback", true);
  MakeWindow();
  CFileView* local = Window().GetSiteFileView();
  ASSERT_NE(local, nullptr);
  CSiteInfo* configuration = CSites::Get().GetAt(0);
  CString display;
  configuration->GetServerDisplayName(display);
  // Shows the one configuration as the root of the list, so row 0 is the row that the edit command
  // works on.
  local->ShowBrowserRoot(display);
  local->Tree()->SelectItem(0, TRUE);
  for (UINT command : {kSiteFrameNewServerCommand, kSiteFrameEditServerCommand}) {
    SCOPED_TRACE(command);
    Window().SetActivePane(Window().GetRemoteFileView());
    bool configurationDialog = false;
    AnswerDialogOnce([&](HWND dialog) {
      // The class is tested inside the automation, while the dialog exists; the result is read
      // after the command has returned.
      configurationDialog = dynamic_cast<ConfigureServerDlg*>(CWnd::FromHandlePermanent(dialog)) != nullptr;
      Press(dialog, IDCANCEL);
    });
    Command(command);
    EXPECT_TRUE(configurationDialog);
    EXPECT_EQ(CSites::Get().GetCount(), 1) << "a cancelled configuration changes nothing";
  }
}

// The search context's host: the dialogs it was asked for.
class RequestRecordingSearchHost final : public ISearchHost {
 public:
  ISearchView* GetActiveSearchView() override { return nullptr; }
  // Records the request and gives no dialog, so no search window opens and the test can read what
  // was asked for.
  ISearchDialog* CreateSearchDialog(SearchContext&, const SearchDialogRequest& request) override {
    requests.push_back(request);
    return nullptr;
  }
  CString LoadText(int) override { return {}; }
  void ShowMessage(const CString&, UINT, ISearchDialog*) override {}
  void ShowReport(const CString&, ISearchDialog*) override {}
  void ShowFileError(const CFileException&, const CString&) override {}
  bool ChooseQueryFile(bool, ISearchDialog*, CString*) override { return false; }
  void RefreshSiteFileViews() override {}
  void ListenToSelection(SearchContext&) override {}
  void StopListeningToSelection(SearchContext&) override {}
  void RefreshSelection() override {}
  void CollectScriptGarbage() override {}
  void EndWaitCursor() override {}
  bool RangeMeetsLockedRegion(CorvelDoc&, const RunRange&) override { return false; }
  const pl::Profile& Settings() override { return pl::AppProfile(); }

  std::vector<SearchDialogRequest> requests;
};

// Sends both commands from the local view and reads the recorded requests. They differ in
// findOnly, the second argument of OpenFindDialog, and neither may say that it came from outside
// the site view.
TEST_F(SiteFrameTest, FindAndReplaceSearchTheSiteFiles) {
  MakeWindow();
  RequestRecordingSearchHost host;
  InstallSearchHost(&host);
  Window().SetActivePane(Window().GetSiteFileView());
  Command(kSiteFrameFindCommand);
  Command(kSiteFrameReplaceCommand);
  // Destroyed while the host is still installed, because the context calls into it; the host is a
  // local of this test and must be taken out before it ends.
  DestroySearchContext();
  InstallSearchHost(nullptr);
  ASSERT_EQ(host.requests.size(), 2u);
  EXPECT_TRUE(host.requests[0].findOnly);
  EXPECT_FALSE(host.requests[1].findOnly);
  for (const SearchDialogRequest& request : host.requests)
    EXPECT_FALSE(request.notFromSiteView) << "the search starts from the site's files";
}

// Covers the path from the menu entry's state to the current site: no selection, a place, a folder
// outside all sites, a site without a server and at last a site with one.
TEST_F(SiteFrameTest, SelectOnServerIsOfferedForLocalPathsAndSelectsNothingWithoutACurrentSite) {
  pl::ScratchFolder disk{"ql-site-frame-select-on-server"};
  std::filesystem::create_directories(disk / "pages");
  // Drive Q stands for the scratch folder, so the keys and paths do not depend on where it lies.
  // It is unmapped at the end, since the mapping outlives the window.
  pl::MapDrive(u'Q', disk.path());
  MakeWindow();
  CFileView* local = Window().GetSiteFileView();
  ASSERT_NE(local, nullptr);
  // The list starts with nothing opened, then the computer and the drive are opened in turn,
  // because a row can be found only once its parent is expanded.
  local->SetExpandedKeys({});
  local->FillTree(1);
  for (const char16_t* key : {u"::FB::%%COMPUTER%%", u"::FB::Q:"}) {
    const int row = local->FindItemByKey(0, key);
    ASSERT_GE(row, 0) << pl::ToUtf8(key);
    local->ToggleExpand(row, 0, 0);
  }
  auto enabled = [&]() {
    CCmdUI state;
    state.m_nID = kSiteFrameSelectOnServerCommand;
    // Runs the window's own update handler the way a menu would. FALSE keeps the entry from being
    // disabled just because no handler was found.
    state.DoUpdate(&Window(), FALSE);
    return state.m_bEnabled != FALSE;
  };
  auto select = [&](const char16_t* key) {
    local->SelectItem(-1, FALSE);
    local->SelectItem(local->FindItemByKey(0, key), TRUE);
  };
  EXPECT_FALSE(enabled()) << "nothing selected";
  select(u"::FB::%%DESKTOP%%");
  EXPECT_FALSE(enabled()) << "a place is no path";
  select(u"::FB::Q:\\pages");
  EXPECT_TRUE(enabled());
  Window().SetActivePane(Window().GetRemoteFileView());
  // The question about a site reads the selection through the installed site views, so these must
  // point at this window during the runs.
  SiteFrameViews views(Window());
  SiteViews* former = SetSiteViews(&views);
  CSites& sites = CSites::Get();
  // Each run selects the row, answers a possible question with No and returns its text. An empty
  // text means nothing was asked. The local selection must survive, and no server row may become
  // selected.
  const auto run = [&](const char16_t* key) {
    select(key);
    pl::ScriptedMessageBoxes boxes;
    boxes.Answer(IDNO);
    Command(kSiteFrameSelectOnServerCommand);
    EXPECT_TRUE(local->Tree()->IsSelected(local->FindItemByKey(0, key))) << "the local selection stays";
    EXPECT_EQ(Window().GetRemoteFileView()->Tree()->GetSelectedCount(), 0) << "no current site names server rows";
    return boxes.Shown().empty() ? std::u16string() : boxes.Shown()[0].text;
  };
  EXPECT_NE(run(u"::FB::Q:\\pages"), u"") << "outside every site: asked to define one";
  CSiteInfo pages;
  pages.m_SiteName = u"Pages";
  pages.m_LocalDirectory = u"Q:\\pages\\";
  sites.Add(std::move(pages));
  // Looked up by name after adding, as the list decides where the new site stands.
  const int index = sites.FindSiteIndexByName(u"Pages");
  EXPECT_NE(run(u"::FB::Q:\\pages"), u"") << "a site without a server: asked about it";
  EXPECT_EQ(sites.m_CurrentSite, -1) << "and nothing more";
  // A local folder as the remote side counts as a defined server, so the same command now asks
  // nothing and goes on to make the site current.
  sites.GetAt(index)->m_RemoteAccess.m_AccessType = kAccessLocalFolder;
  EXPECT_EQ(run(u"::FB::Q:\\pages"), u"");
  EXPECT_EQ(sites.m_CurrentSite, index) << "the selection's site became the current one";
  SetSiteViews(former);
  pl::MapDrive(u'Q', "");
}

// A stray row makes the refill visible. The list goes from its filled count to one more, and only
// a complete new fill brings the number back.
TEST_F(SiteFrameTest, ExpandingTheHostRefillsTheLocalList) {
  MakeWindow();
  ASSERT_TRUE(Window().IsCollapsed());
  CFileView* local = Window().GetSiteFileView();
  ASSERT_NE(local, nullptr);
  CSftTree* tree = local->Tree();
  local->FillTree(1);
  const int filled = tree->GetCount();
  ASSERT_GT(filled, 0);
  tree->InsertItem(u"stray row", -1);
  ASSERT_EQ(tree->GetCount(), filled + 1);
  Window().Bar().SendMessage(WM_COMMAND, kSiteBarExpandCommand);
  EXPECT_FALSE(Window().IsCollapsed());
  EXPECT_EQ(tree->GetCount(), filled) << "the list is filled anew";
  // The same command toggles, so the second one collapses the host again.
  Window().Bar().SendMessage(WM_COMMAND, kSiteBarExpandCommand);
  EXPECT_TRUE(Window().IsCollapsed());
}

// Goes through each combo entry, the separator and the define entry included, and starts at -1 for
// no choice. An entry that fills nothing must fall back to the desktop's list.
TEST_F(SiteFrameTest, LocalPlacesShowTheLocalListAndNeverLeaveItEmpty) {
  CSites& sites = CSites::Get();
  // Set before the window is made, so the later true can come only from ShowLocalPlaces.
  sites.m_PrimaryViewIsLocal = false;
  AddSite(u"Alpha");
  MakeWindow();
  CFileView* local = Window().GetSiteFileView();
  ASSERT_NE(local, nullptr);
  host_->ShowLocalPlaces(false);
  EXPECT_TRUE(sites.m_PrimaryViewIsLocal);
  EXPECT_TRUE(host_->ShowsLocalPlaces());
  CComboBox& combo = Window().Bar().SiteCombo();
  ASSERT_GT(combo.GetCount(), 0);
  CString desktop;
  combo.GetLBText(0, desktop);
  for (int entry = -1; entry < combo.GetCount(); ++entry) {
    SCOPED_TRACE(entry);
    combo.SetCurSel(entry);
    const CString chosen = Window().Bar().GetSiteComboText();
    host_->ShowLocalPlaces(true);
    EXPECT_GT(local->Tree()->GetCount(), 0) << "an entry that fills nothing gives the whole list";
    const CString now = Window().Bar().GetSiteComboText();
    // The combo may keep the chosen entry or move to the desktop, never show a third text: it has
    // to name what the list shows.
    EXPECT_TRUE(now == chosen || now == desktop) << "the whole list is the desktop's: " << pl::ToUtf8(now);
  }
  host_->Expand();
  EXPECT_FALSE(host_->ShowsLocalPlaces());
}

// The same call has two outcomes. In a plain frame the window keeps a request until it is
// activated; in a panel container the host holds the refresh back while it is hidden.
TEST_F(SiteFrameTest, ARefreshOutsideAPanelWaitsForTheWindowAndInsideOneForTheHostToShow) {
  MakeWindow();
  host_->RefreshIfShown(true, false);
  EXPECT_TRUE(Window().IsRefreshRequested()) << "outside a panel the window refreshes when it is activated";
  EXPECT_FALSE(host_->IsRefreshDeferred());
  // Destroyed and deleted before a second host is made, because the site window registers itself
  // for the whole program. The null keeps TearDown from deleting it again if the next part fails.
  host_->DestroyWindow();
  delete host_;
  host_ = nullptr;

  CFloaterContainer container;
  ASSERT_TRUE(container.CreateEx(0, nullptr, u"Panel", WS_POPUP, 0, 0, 600, 400, nullptr, nullptr));
  host_ = new SiteFloater;
  ASSERT_TRUE(host_->CreateHost(&container, RECT{0, 0, 600, 400}));
  host_->RefreshIfShown(false, false);
  EXPECT_TRUE(host_->IsRefreshDeferred()) << "a hidden host puts the refresh off";
  EXPECT_FALSE(Window().IsRefreshRequested());
  // The forced call refreshes although the container is still hidden, and so clears the mark that
  // the call before it set.
  host_->RefreshIfShown(true, true);
  EXPECT_FALSE(host_->IsRefreshDeferred()) << "forced";
  EXPECT_FALSE(Window().IsRefreshPending()) << "the quiet mark lasts only while the refresh runs";
  // Defers once more, so that the final check shows the mark being cleared after the container is
  // shown.
  host_->RefreshIfShown(false, false);
  container.ShowWindow(SW_SHOW);
  PumpUntilIdle();
  host_->RefreshIfShown(false, false);
  EXPECT_FALSE(host_->IsRefreshDeferred()) << "shown";
  // The container is a local variable and the parent of the host, so the host has to go before it.
  host_->DestroyWindow();
  delete host_;
  host_ = nullptr;
  container.DestroyWindow();
}

// Becoming active sets both marks: pending, and requested for the refresh itself. Both must start
// from a window that has none, which the first check covers for the pending one.
TEST_F(SiteFrameTest, TheProgramBecomingActiveMarksARefreshPending) {
  MakeWindow();
  EXPECT_FALSE(Window().IsRefreshPending());
  Window().SendMessage(WM_ACTIVATEAPP, TRUE, 0);
  EXPECT_TRUE(Window().IsRefreshPending());
  EXPECT_TRUE(Window().IsRefreshRequested());
}

// A control's tip is the string with the same number as its command. The help event is sent
// straight to the Qt widget, so no waiting for the hover delay is needed.
TEST_F(SiteFrameTest, EachBarControlsTipIsTheNumberedTextOfItsId) {
  MakeWindow();
  CSiteBar& bar = Window().Bar();
  for (UINT id : {kSiteBarConnectCommand, kSiteBarRefreshCommand}) {
    SCOPED_TRACE(id);
    const HWND button = ::GetDlgItem(bar.m_hWnd, static_cast<int>(id));
    ASSERT_NE(button, nullptr);
    QWidget* widget = pl::WidgetOf(button);
    ASSERT_NE(widget, nullptr);
    QHelpEvent rest(QEvent::ToolTip, QPoint(2, 2), widget->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(widget, &rest);
    CString expected;
    ASSERT_TRUE(expected.LoadString(id));
    EXPECT_EQ(QToolTip::text().toStdU16String(), std::u16string(expected.View()));
    // Hidden again, so that the text of one button cannot pass for the tip of the next.
    QToolTip::hideText();
  }
  // A tool that is a rectangle of the bar, not a control, gets no text.
  NMTTDISPINFOW area{};
  // The handler must return 0 and leave the pointer null for an id that belongs to no control,
  // even though the notification has the usual code.
  area.hdr.code = TTN_NEEDTEXTW;
  area.hdr.idFrom = 7;
  EXPECT_EQ(bar.SendMessage(WM_NOTIFY, 7, reinterpret_cast<LPARAM>(&area)), 0);
  EXPECT_EQ(area.lpszText, nullptr);
}

// Imitates a click by setting the combo and the button first and sending the command after. No to
// the question must bring combo and buttons back to the local view, index 0, and leave the site
// list empty.
TEST_F(SiteFrameTest, TheServerViewTogglesAskBeforeDefiningASiteAndNoRestoresTheViewCombo) {
  MakeWindow();
  CSiteBar& bar = Window().Bar();
  std::vector<std::u16string> asked;
  pl::SetMessageBoxHook([&](const pl::MessageBoxRequest& request) {
    asked.push_back(request.text);
    return IDNO;
  });
  for (UINT toggle : {kSiteBarRemoteViewCommand, kSiteBarTestingViewCommand}) {
    SCOPED_TRACE(toggle);
    // The view commands follow one another, so the distance from the local one is the index in
    // both the combo and the row of buttons.
    const int index = static_cast<int>(toggle - kSiteBarLocalViewCommand);
    bar.ViewCombo().SetCurSel(index);
    bar.ViewToggle(index).SetCheck(TRUE);
    bar.SendMessage(WM_COMMAND, toggle);
    EXPECT_FALSE(bar.ViewToggle(index).GetCheck());
    EXPECT_TRUE(bar.ViewToggle(0).GetCheck());
    EXPECT_EQ(bar.ViewCombo().GetCurSel(), 0) << "back on the view still pressed";
  }
  // One question for each toggle: the first No is not remembered for the second.
  ASSERT_EQ(asked.size(), 2u);
  CString question;
  question.LoadString(kSiteBarDefineSiteQuestion);
  EXPECT_EQ(asked[0], std::u16string(question.View()));
  EXPECT_EQ(CSites::Get().GetCount(), 0);
}

// With a site already listed, the command adds the new one before the dialog opens: the count is 2
// inside the dialog and 1 again after Cancel.
TEST_F(SiteFrameTest, NewSiteOpensTheDefinitionDialogAndCancelRemovesTheSite) {
  AddSite(u"Shop");
  MakeWindow();
  int listedMeanwhile = 0;
  bool definitionShown = false;
  AnswerDialogOnce([&](HWND dialog) {
    definitionShown = dynamic_cast<SiteDefnDlg*>(CWnd::FromHandlePermanent(dialog)) != nullptr;
    // Read before the dialog is cancelled, since the cancel takes the new site away.
    listedMeanwhile = CSites::Get().GetCount();
    Press(dialog, IDCANCEL);
  });
  Command(kSiteFrameNewSiteCommand);
  EXPECT_TRUE(definitionShown);
  EXPECT_EQ(listedMeanwhile, 2) << "the new site is listed while it is defined";
  ASSERT_EQ(CSites::Get().GetCount(), 1);
  EXPECT_EQ(CSites::Get().GetAt(0)->m_SiteName, u"Shop");
  EXPECT_FALSE(Window().IsEditingSites());
}

// Where the site list's export writes and its import reads.
struct ExportedSiteFile {
  // Static, because the file choosers below are lambdas without captures and cannot reach a local
  // of the test.
  static inline CString path;
};

// The first site of all is defined step by step on a loopback SFTP server:
// name, local folder, server, check in and out, summary. Done makes the
// folder, the site joins the bar and connects, and its folder lists under
// the computer; Edit Sites then duplicates, exports and imports it.
TEST_F(SiteFrameTest, ASiteMadeInTheWizardOnAnSftpServerIsListedDuplicatedExportedAndImported) {
  // The server is local to the test and listens on a port of its own, so the host name is put
  // together only after it has started.
  QVVerIR::testing::SshTestServer sftp;
  std::filesystem::create_directories(sftp.root() + "/www");
  std::ofstream(sftp.root() + "/www/index.html") << "served";
  pl::ScratchFolder disk("ql-site-frame-wizard");
  pl::MapDrive(u'Q', disk.path());
  const CString host = pl::FromUtf8("127.0.0.1:" + std::to_string(sftp.port())).c_str();
  const CString user = pl::FromUtf8(QVVerIR::testing::SshTestServer::user()).c_str();
  MakeWindow();
  pl::ScriptedMessageBoxes boxes;
  // Answers the question whether the missing local folder should be made. The later count of one
  // box shows that nothing else was asked.
  boxes.Answer(IDYES);
  bool onWizard = false;
  AnswerDialogOnce([&](HWND window) {
    auto* dialog = dynamic_cast<SiteDefnDlg*>(CWnd::FromHandlePermanent(window));
    ASSERT_NE(dialog, nullptr);
    SiteWizardSheet& wizard = dialog->WizardSheet();
    onWizard = dialog->Mode() == kWizardMode && wizard.current == kWizardNameStep;
    // Looks the control up on the page that is active at the moment, since each step has a page of
    // its own; a handle kept over Next would belong to the page before.
    const auto control = [&](int id) { return ::GetDlgItem(wizard.GetActivePage()->m_hWnd, id); };
    ::SetWindowTextW(control(kWizardNameEdit), u"Blog");
    Press(window, kWizardNextButton);
    EXPECT_EQ(wizard.current, kWizardLocalStep);
    ::SetWindowTextW(control(kWizardLocalRootEdit), u"Q:\\Blog\\");
    Press(window, kWizardNextButton);
    EXPECT_EQ(wizard.current, kWizardRemoteStep);
    // Setting the selection by message does not notify the page, so the change notice is sent as
    // well. The server's fields are filled only after it.
    const HWND list = control(kWizardAccessList);
    ::SendMessageW(list, CB_SETCURSEL, kAccessListServer, 0);
    ::SendMessageW(wizard.GetActivePage()->m_hWnd, WM_COMMAND, MAKEWPARAM(kWizardAccessList, CBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(list));
    ::SetWindowTextW(control(kWizardHostEdit), host.GetString());
    ::SendMessageW(control(kWizardSecureBox), BM_CLICK, 0, 0);
    ::SetWindowTextW(control(kWizardServerFolderEdit), pl::FromUtf8(sftp.root() + "/www/").c_str());
    ::SetWindowTextW(control(kWizardLoginEdit), user.GetString());
    Press(window, kWizardNextButton);
    EXPECT_EQ(wizard.current, kWizardWorkflowStep) << "a server asks about checking in and out";
    Press(window, kWizardNextButton);
    EXPECT_EQ(wizard.current, kWizardSummaryStep);
    // On the summary the same button finishes the wizard, which creates the folder and closes the
    // dialog.
    Press(window, kWizardNextButton);
  });
  Command(kSiteFrameNewSiteCommand);
  EXPECT_TRUE(onWizard) << "a first new site opens on the wizard";
  ASSERT_EQ(CSites::Get().GetCount(), 1);
  ASSERT_EQ(boxes.Shown().size(), 1u) << "only the new folder is asked about";
  EXPECT_TRUE(std::filesystem::is_directory(disk / "Blog"));
  CSiteInfo& blog = *CSites::Get().GetAt(0);
  EXPECT_EQ(blog.m_SiteName, u"Blog");
  EXPECT_EQ(blog.m_LocalDirectory, u"Q:\\Blog\\");
  CRemoteAccess& access = blog.m_RemoteAccess;
  EXPECT_EQ(access.m_Host, host);
  EXPECT_EQ(access.m_User, user);
  EXPECT_TRUE(access.SpeaksSFTP()) << "the secure box chose SFTP";
  PumpUntilIdle();
  const std::vector<std::string> combo = ComboTexts();
  EXPECT_NE(std::find(combo.begin(), combo.end(), "Blog"), combo.end()) << testing::PrintToString(combo);

  // The wizard asks for no key: the user's own would be used.
  pl::ScratchFolder keys("ql-site-frame-wizard-keys");
  // The known hosts go to a scratch file, and the test server's own key and host key hash are
  // named, so the connection needs neither the user's files nor a question.
  access.m_ChannelOptions = {{"known_hosts_file", keys.path() + "/known_hosts"},
                             {"ssh_private_key", sftp.clientKey()},
                             {"accept_hostkey_hash", sftp.hostKeyHash()}};
  // Listing the remote root proves that the host, the login and the folder typed into the wizard
  // really lead to the server; it must hold just the one file written above.
  QVVerIR::NetChannel* channel = access.GetChannel(false);
  ASSERT_NE(channel, nullptr) << sftp.kind();
  std::vector<QVVerIR::NetDirEntry> served;
  channel->listFolder(access.RemoteRootURI(), served, 0, nullptr);
  ASSERT_EQ(served.size(), 1u);
  EXPECT_EQ(served[0].name, "index.html");
  access.Disconnect();

  CFileView* local = Window().GetSiteFileView();
  local->SetExpandedKeys({});
  local->FillTree(1);
  for (const char16_t* key : {u"::FB::%%COMPUTER%%", u"::FB::Q:"}) {
    const int row = local->FindItemByKey(0, key);
    ASSERT_GE(row, 0) << pl::ToUtf8(key);
    local->ToggleExpand(row, 0, 0);
  }
  EXPECT_GE(local->FindItemByKey(0, u"::FB::Q:\\Blog"), 0) << "the site's folder under the computer";

  // Edit Sites: the real site list, its real export choice left as it is.
  ExportedSiteFile::path = pl::FromNative(disk / "blog.ste").c_str();
  // The services belong to the whole program. The copy is kept so that the real choosers are back
  // in place after the dialog.
  const SiteDefinitionServices former = GetSiteDefinitionServices();
  SiteDefinitionServices files = former;
  files.chooseExportFile = [](const CString&, const CString&, const CString&, CString& path) {
    path = ExportedSiteFile::path;
    return true;
  };
  files.chooseImportFile = [](const CString&, const CString&, CString& path) {
    path = ExportedSiteFile::path;
    return true;
  };
  // The real dialog about the login is run here, and the automation below accepts it unchanged;
  // that untouched choice is what the later check of the user name rests on.
  files.askExportForm = [](const CSiteInfo&) {
    CSiteExportLoginDlg choice(nullptr);
    return static_cast<int>(choice.DoModal());
  };
  SetSiteDefinitionServices(files);
  bool listShown = false;
  // Stays installed over several dialogs, unlike AnswerDialogOnce, because the export opens the
  // login choice from within the site list. Dialogs of other kinds are left alone.
  pl::SetDialogAutomation([&](HWND window) {
    CWnd* shown = CWnd::FromHandlePermanent(window);
    if (dynamic_cast<CSiteExportLoginDlg*>(shown)) {
      Press(window, IDOK);
      return;
    }
    auto* sitesDialog = dynamic_cast<SiteListDialog*>(shown);
    if (!sitesDialog) return;
    listShown = true;
    CListBox& entries = sitesDialog->List();
    // Selecting by message alone does not tell the dialog, hence the selection notice that
    // follows; the buttons then work on Blog.
    entries.SetCurSel(entries.FindStringExact(-1, u"Blog"));
    ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(kSiteListBox, LBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(entries.m_hWnd));
    Press(window, kSiteListDuplicateButton);
    // Export must come before import, which reads the very file written here.
    Press(window, kSiteListExportButton);
    Press(window, kSiteListImportButton);
    Press(window, IDOK);
  });
  Command(kSiteFrameEditSitesCommand);
  pl::SetDialogAutomation(nullptr);
  SetSiteDefinitionServices(former);
  EXPECT_TRUE(listShown) << "Edit Sites opens the site list";
  EXPECT_FALSE(Window().IsEditingSites());
  const CString copyName = CString(u"Blog ") + LookupNumberedString(kSiteCopySuffixText);
  const CSiteInfo* copy = CSites::Get().FindSiteByName(copyName);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->m_RemoteAccess.m_Host, host);
  EXPECT_TRUE(copy->m_RemoteAccess.SpeaksSFTP());
  // Blog, its duplicate and the imported one.
  ASSERT_EQ(CSites::Get().GetCount(), 3);
  const CSiteInfo* imported = nullptr;
  for (int i = 0; i < CSites::Get().GetCount(); ++i) {
    const CSiteInfo* site = CSites::Get().GetAt(i);
    // The name given to an imported site is not fixed here, so it is found as the one that is
    // neither Blog nor the copy.
    if (site->m_SiteName != u"Blog" && site->m_SiteName != copyName) imported = site;
  }
  ASSERT_NE(imported, nullptr);
  EXPECT_EQ(imported->m_LocalDirectory, u"Q:\\Blog\\");
  EXPECT_EQ(imported->m_RemoteAccess.m_Host, host);
  EXPECT_EQ(imported->m_RemoteAccess.m_User, user) << "the untouched choice exports the login";
  EXPECT_TRUE(imported->m_RemoteAccess.SpeaksSFTP());
  const std::vector<std::string> listed = ComboTexts();
  for (const CSiteInfo* site : {copy, imported}) {
    const std::string name = pl::ToUtf8(site->m_SiteName.View());
    EXPECT_NE(std::find(listed.begin(), listed.end(), name), listed.end()) << name;
  }
  pl::MapDrive(u'Q', "");
}

// The message carries a pointer to the list of texts, and the window empties the list. This works
// with a local because SendMessage returns only after the handler is done.
TEST_F(SiteFrameTest, AnErrorReportLogsItsTextsAsksWithTheReportTextAndEmptiesTheList) {
  MakeWindow();
  CString shown;
  AnswerDialogOnce([&](HWND dialog) {
    CWnd::FromHandle(::GetDlgItem(dialog, kSiteErrorMessageId))->GetWindowText(shown);
    Press(dialog, IDOK);
  });
  std::vector<CString> texts{u"550 Permission denied", u"421 Timeout"};
  EXPECT_EQ(Window().SendMessage(kSiteErrorReportMessage, reinterpret_cast<WPARAM>(&texts)), 0);
  EXPECT_TRUE(texts.empty());
  CString report;
  report.LoadString(kSiteErrorReportText);
  EXPECT_EQ(shown, report);
  const CString& log = Window().Log()->GetLogText();
  EXPECT_GE(log.Find(u"550 Permission denied"), 0);
  // The second text must stand after the first in the log, so the order of the report is kept.
  EXPECT_GT(log.Find(u"421 Timeout"), log.Find(u"550 Permission denied"));
  EXPECT_TRUE(Window().Log()->IsWindowVisible()) << "the first button shows the log";
}

// From 1 the mode goes 1, 3, 1 and from 2 it goes 2, 3, 2. The window has to remember which single
// view was left, as the second command does not say.
TEST_F(SiteFrameTest, TheStatusToggleSwitchesBetweenOneViewAndBoth) {
  MakeWindow();
  CSites& sites = CSites::Get();
  for (int from : {1, 2}) {
    SCOPED_TRACE(from);
    sites.m_SiteBarMode = from;
    Command(kSiteFrameSwitchViewsCommand);
    EXPECT_EQ(sites.m_SiteBarMode, 3);
    Command(kSiteFrameSwitchViewsCommand);
    EXPECT_EQ(sites.m_SiteBarMode, from);
  }
}

// The bar's two view buttons switch the window between its file lists and
// its site map, one button checked at a time.
TEST_F(SiteFrameTest, TheBarsViewButtonsSwitchBetweenTheFilesAndTheMap) {
  MakeWindow();
  CSites& sites = CSites::Get();
  // Sends the bar the notice of a clicked button, with id and handle, and then lets posted
  // messages run, so the checks see the finished switch.
  auto click = [this](CWnd& button) {
    Window().Bar().SendMessage(WM_COMMAND, MAKEWPARAM(button.GetDlgCtrlID(), BN_CLICKED),
                               reinterpret_cast<LPARAM>(button.m_hWnd));
    PumpUntilIdle();
  };
  CSiteBar& bar = Window().Bar();
  // The local list's selection, as the bar reads it and puts it back.
  CFileView* local = Window().GetSiteFileView();
  // Fills the local list first; the selection checks need at least one row.
  bar.SendMessage(WM_COMMAND, kSiteBarRefreshCommand);
  ASSERT_GT(local->Tree()->GetCount(), 0);
  CString firstKey;
  local->GetItemKey(0, firstKey);
  ASSERT_FALSE(firstKey.IsEmpty());
  std::vector<CString> selected;
  local->SelectItem(-1, FALSE);
  Window().GetLocalSelectedPaths(selected);
  EXPECT_TRUE(selected.empty());
  // Selecting by key must mark the row even though GetLocalSelectedPaths leaves it out afterwards:
  // one selected row and an empty list of paths are both right here.
  Window().SelectLocalPaths({firstKey});
  EXPECT_EQ(local->Tree()->GetSelectedCount(), 1);
  // The top row is a root of the browser, which names no path.
  Window().GetLocalSelectedPaths(selected);
  EXPECT_TRUE(selected.empty());
  click(bar.MapButton());
  EXPECT_EQ(sites.m_SiteBarMode, 2);
  EXPECT_TRUE(bar.MapButton().GetCheck());
  EXPECT_FALSE(bar.FilesButton().GetCheck());
  EXPECT_TRUE(Window().MapView()->IsWindowVisible());
  click(bar.FilesButton());
  EXPECT_EQ(sites.m_SiteBarMode, 1);
  EXPECT_TRUE(bar.FilesButton().GetCheck());
  EXPECT_FALSE(bar.MapButton().GetCheck());
  EXPECT_TRUE(Window().GetSiteFileView()->IsWindowVisible());
}

// Index -1 deletes all rows, so any row found after the command was put there by the refresh.
TEST_F(SiteFrameTest, TheBarsRefreshFillsTheLocalViewThroughTheWindow) {
  MakeWindow();
  CFileView* local = Window().GetSiteFileView();
  local->Tree()->DeleteItem(-1);
  ASSERT_EQ(local->Tree()->GetCount(), 0);
  Window().Bar().SendMessage(WM_COMMAND, kSiteBarRefreshCommand);
  EXPECT_GT(local->Tree()->GetCount(), 0);
}

// The map has to be the visible mode before the zoom is changed, and the map must already know the
// window, which passes the zoom on to the host's status bar.
TEST_F(SiteFrameTest, ZoomStopAndStatusCommands) {
  MakeWindow();
  CSiteFrame& window = Window();
  ASSERT_EQ(GetSiteMapSiteWindow(), &window);
  CSites::Get().m_SiteBarMode = 2;
  struct Zoom {
    UINT command;
    float zoom;
    const char16_t* shown;
  };
  // Downwards from the smallest, so that every step changes the zoom.
  for (const Zoom& z :
       {Zoom{kSiteFrameZoomLastCommand, 0.125f, u"12%"}, Zoom{kSiteFrameZoomFirstCommand + 3, 0.25f, u"25%"},
        Zoom{kSiteFrameZoomFirstCommand + 2, 0.5f, u"50%"}, Zoom{kSiteFrameZoomFirstCommand + 1, 0.75f, u"75%"},
        Zoom{kSiteFrameZoomFirstCommand, 1.0f, u"100%"}}) {
    Command(z.command);
    EXPECT_FLOAT_EQ(window.MapView()->GetZoom(), z.zoom) << z.command;
    EXPECT_EQ(host_->StatusBar().GetPaneText(0), z.shown) << "the host's status bar shows the map's zoom";
  }
  EXPECT_FALSE(window.IsStopRequested());
  Command(kSiteFrameStopCommand);
  EXPECT_TRUE(window.IsStopRequested());
  // An empty text becomes a single blank, so a caller that reads the status back must not expect
  // an empty string.
  window.SetStatusText(CString());
  EXPECT_EQ(window.GetStatusText(), u" ") << "an empty status text shows as a blank";
  window.SetStatusText(u"3 files");
  EXPECT_EQ(window.GetStatusText(), u"3 files");
}

// The call must end in the same flag that the stop command sets, so a running operation needs to
// look in one place only.
TEST_F(SiteFrameTest, AStopAskedFromOutsideIsTheStopCommand) {
  MakeWindow();
  ASSERT_FALSE(Window().IsStopRequested());
  Window().RequestStop();
  EXPECT_TRUE(Window().IsStopRequested());
}

// The focus window differs by pane: for a file view it is the tree inside it, for the map the pane
// itself. A null pane is refused with 0.
TEST_F(SiteFrameTest, TheActivePaneGetsCommandsFirstAndFocusFollowsIt) {
  MakeWindow();
  CSiteFrame& window = Window();
  CFileView* local = window.GetSiteFileView();
  EXPECT_EQ(window.SetActivePane(local), 1);
  EXPECT_EQ(window.GetActivePane(), local);
  EXPECT_EQ(window.GetFocusWindow(), local->Tree());
  EXPECT_EQ(window.SetActivePane(nullptr), 0);
  CView* map = window.GetSiteMapPane();
  EXPECT_EQ(window.SetActivePane(map), 1);
  EXPECT_EQ(window.GetFocusWindow(), map);
  EXPECT_EQ(window.GetActivePane(), map);
}

// The window is reached through its interfaces, as the entry points, the transfers and the scripts
// hold it, not through the class itself.
TEST_F(SiteFrameTest, TheEntryPointsAndTheScriptsReachTheRegisteredWindow) {
  MakeWindow();
  CSiteFrame& window = Window();
  ASSERT_EQ(GetSiteWindowEntryTarget(), &window);
  SiteWindowEntryTarget& target = window;
  EXPECT_TRUE(target.ActivatePane(SiteViewFocus::kRemote));
  EXPECT_EQ(window.GetActivePane(), window.GetRemoteFileView());
  EXPECT_FALSE(target.ActivatePane(SiteViewFocus::kNone));
  ASSERT_TRUE(target.IsCollapsed());
  // Expands the window, which the last check depends on: the stored mode must say expanded.
  target.SendSiteBarCommand(kSiteBarExpandCommand);
  EXPECT_FALSE(target.IsCollapsed()) << "the bar's toggle expands the host";
  EXPECT_TRUE(target.HasSiteMapView());
  window.SetRememberedRemoteFolder(u"/htdocs/news/");
  EXPECT_EQ(target.RemoteRoot(), u"/htdocs/news/");
  // Two views of one remembered folder: what the window sets, the transfer reads, and what the
  // transfer sets, the window reads.
  SiteWindowLink& link = window;
  EXPECT_EQ(link.RememberedRemoteFolder(), u"/htdocs/news/") << "what a transfer asks for";
  link.RememberRemoteFolder(u"/htdocs/");
  EXPECT_EQ(window.GetRememberedRemoteFolder(), u"/htdocs/") << "what a transfer tells";
  EXPECT_EQ(ShowSiteFilesPanel(2), 1);
  EXPECT_EQ(CSites::Get().m_SiteBarMode, 2) << "the panel's view mode reaches the window";
  ShutdownSiteWindow();
  EXPECT_EQ(host_->m_hWnd, nullptr) << "the host goes at exit";
  EXPECT_EQ(CSites::Get().GetSiteFrame(), nullptr);
  // The default is true, so only a value really written at shutdown can give false here.
  EXPECT_FALSE(pl::AppProfile().GetProfileBool(kSiteFrameSection, u"Collapsed Mode", true))
      << "the layout was kept first";
}

// Checks both directions: calls through the site views reach the window, and a marked operation
// comes in through the installed notices.
TEST_F(SiteFrameTest, TheSiteViewsAndTheTransferNoticesReachTheWindow) {
  MakeWindow();
  CSiteFrame& window = Window();
  SiteFrameViews views(window);
  SiteViews* former = SetSiteViews(&views);
  InstallSiteFrameNotices(&window);
  // Runs from the transfer's side through SiteFrameOperationNotice to SetOperationInProgress(1).
  // The site is null because the notice does not look at it.
  MarkSiteOperation(nullptr, true);
  EXPECT_TRUE(GetSiteViews().IsSiteWindowBusy());
  MarkSiteOperation(nullptr, false);
  EXPECT_FALSE(GetSiteViews().IsSiteWindowBusy());
  GetSiteViews().SetFileTreeRedraw(false);
  EXPECT_FALSE(window.IsFileViewRedrawOn(kSiteLocalTree));
  EXPECT_FALSE(window.IsFileViewRedrawOn(kSiteRemoteTree));
  GetSiteViews().SetFileTreeRedraw(true);
  EXPECT_TRUE(window.IsFileViewRedrawOn(kSiteRemoteTree));
  window.SetActivePane(window.GetSiteFileView());
  EXPECT_EQ(GetSiteViews().FocusedView(), SiteViewFocus::kLocal);
  EXPECT_TRUE(GetSiteViews().SiteWindowExists());
  // Taken out while the window still lives, since the notices keep a bare pointer to it; the last
  // mark shows that nothing arrives any more.
  InstallSiteFrameNotices(nullptr);
  SetSiteViews(former);
  MarkSiteOperation(nullptr, true);
  EXPECT_FALSE(window.IsOperationInProgress()) << "without the notices installed nothing reaches it";
}

// The prompt to define or edit a site reads the local view's selection
// as the disk paths of its rows.
TEST_F(SiteFrameTest, TheDefineOrEditPromptFindsTheSiteOfABrowsersRow) {
  pl::ScratchFolder disk{"ql-site-frame-define-or-edit"};
  std::filesystem::create_directories(disk / "site");
  std::ofstream(disk / "site/page.html") << "page";
  const CString folder(pl::FromNative(disk / "site"));
  CSiteInfo site;
  site.m_SiteName = u"Local only";
  site.m_LocalDirectory = folder + u"\\";
  CSites::Get().Add(std::move(site));
  MakeWindow();
  CFileView* local = Window().GetSiteFileView();
  WIN32_FIND_DATAW entry{};
  const HANDLE search = FindFirstFileW(folder.GetString(), &entry);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  FindClose(search);
  // The count is the index of the next new row, so the folder is added at the end. The index is
  // kept apart in row, because position is handed on to the call.
  int position = local->Tree()->GetCount();
  const int row = position;
  // The row is given its parent folder and the found entry. Cutting after the last backslash turns
  // a path ending in \disk\site into one ending in \disk\.
  local->AddFileSystemRow(kFileBrowserPrefix, folder.Left(folder.ReverseFind(u'\\') + 1), CString(), entry, 0,
                          position);
  if (!local->IsExpandedKey(row)) local->ToggleExpand(row, FALSE, FALSE);
  const int page = local->FindItemByKey(0, kFileBrowserPrefix + folder + u"\\page.html");
  ASSERT_GT(page, row);
  local->SelectItem(-1, FALSE);
  local->SelectItem(page, TRUE);
  SiteFrameViews views(Window());
  SiteViews* former = SetSiteViews(&views);
  // The answer carries the plain disk path, without the browser's prefix that the row's key has.
  EXPECT_EQ(views.GetSelection(SiteViewFocus::kLocal), std::vector<CString>{folder + u"\\page.html"});
  std::vector<std::u16string> asked;
  pl::SetMessageBoxHook([&](const pl::MessageBoxRequest& request) {
    asked.push_back(request.text);
    return IDNO;
  });
  EXPECT_TRUE(TryDefineOrEditSite(kSiteOpFileTransfer));
  SetSiteViews(former);
  ASSERT_EQ(asked.size(), 1u);
  // The text for a missing server, not the one for a missing site, proves that the page was
  // matched to its site by path.
  EXPECT_EQ(CString(asked[0]), CString(LookupLocalizedString(u"site/defineoredit/remote")))
      << "the page's site is found: only its server is to be set up";
}

// The script-defined menus, keeping the commands they were given.
class RecordingScriptMenus : public FtpLogMenus {
 public:
  HMENU FindMenu(const CString&) override { return nullptr; }
  // Keeps the ids in the order of arrival, so that one comparison covers both which commands came
  // and when.
  void OnCommand(UINT id) override { commands.push_back(id); }
  void OnUpdateCommand(CCmdUI*) override {}
  std::vector<UINT> commands;
};

// Sends two script ids and expects them in that order. The menus are a local object and are taken
// out again before the test ends.
TEST_F(SiteFrameTest, ScriptMenuAndSiteMapCommandsGoWhereTheyBelong) {
  MakeWindow();
  RecordingScriptMenus menus;
  SetFtpLogMenus(&menus);
  Command(27000);
  Command(29499);
  SetFtpLogMenus(nullptr);
  EXPECT_EQ(menus.commands, (std::vector<UINT>{27000, 29499}));
  Command(kSiteFrameSiteFilesCommand);
  EXPECT_EQ(CSites::Get().m_SiteBarMode, 1) << "the site files command leaves the mode as it is";
}

TEST_F(SiteFrameTest, TheBarsTextsAndTheLogTakeTheUserInterfaceFont) {
  UIFontTable& fonts = UIFontTable::Instance();
  // The table is shared by the whole process and may have been filled by an earlier test.
  if (!fonts.IsInitialized()) fonts.Initialize();
  CFont* uiFont = fonts.GetFont(0, 0);
  ASSERT_NE(uiFont, nullptr);
  // WM_GETFONT answers with a handle, so the font object's handle is what the controls are
  // compared with.
  const auto expected = reinterpret_cast<LRESULT>(uiFont->m_hObject);
  MakeWindow();
  CSiteBar& bar = Window().Bar();
  EXPECT_EQ(bar.SiteCombo().SendMessage(WM_GETFONT), expected);
  EXPECT_EQ(bar.ViewCombo().SendMessage(WM_GETFONT), expected);
  EXPECT_EQ(bar.ViewToggle(1).SendMessage(WM_GETFONT), expected);
  EXPECT_EQ(::SendMessageW(::GetDlgItem(bar.m_hWnd, kSiteBarLabelId), WM_GETFONT, 0, 0), expected);
  // The log asks the window for its font through this interface and must be given the same handle.
  FtpLogSiteWindow& forLog = Window();
  EXPECT_EQ(forLog.GetFont(), uiFont->m_hObject) << "the site log's controls take it too";
}

// The pop-ups the script menus were asked to prepare.
std::vector<HMENU>& PreparedPopups() {
  // Static, because the hook is a lambda without captures and has no other way to hand the menu
  // back.
  static std::vector<HMENU> popups;
  return popups;
}

TEST_F(SiteFrameTest, APopupMenuOfTheWindowIsPreparedByTheScriptMenus) {
  MakeWindow();
  FrameScriptMenuHooks& hooks = GetFrameScriptMenuHooks();
  // The hooks are shared by the program. The copy is put back right after the message, before the
  // checks.
  const FrameScriptMenuHooks former = hooks;
  PreparedPopups().clear();
  hooks.preparePopup = [](HMENU menu, UINT, BOOL) { PreparedPopups().push_back(menu); };
  HMENU popup = ::CreatePopupMenu();
  Window().SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), 0);
  hooks = former;
  EXPECT_EQ(PreparedPopups(), std::vector<HMENU>{popup});
  ::DestroyMenu(popup);
}

// The window has to pass on the frame's own answer. The plain frame here has no document, so both
// are null.
TEST_F(SiteFrameTest, TheHoldingFramesDocumentIsNoneWithoutOne) {
  MakeWindow();
  EXPECT_EQ(Window().GetHoldingFrameDocument(), frame_->GetActiveDocument());
  EXPECT_EQ(Window().GetHoldingFrameDocument(), nullptr) << "the test's frame holds no document";
}

// Three stored states are tried: nothing, the drive in lower case and a name that is not listed.
// Only the first falls back to the desktop.
TEST_F(SiteFrameTest, TheSavedSiteSelectionIsRestoredWhileStillListed) {
  AddSite(u"Shop");
  MakeWindow();
  CSiteBar& bar = Window().Bar();
  CComboBox& combo = bar.SiteCombo();
  const CString desktop(LookupLocalizedString(u"site/filebrowser/rootitemname"));
  ASSERT_EQ(static_cast<int>(static_cast<INT_PTR>(combo.GetItemData(1))), kSiteComboDriveData);
  CString drive;
  combo.GetLBText(1, drive);
  // Moves the selection off the desktop, so that the first restore has something to change.
  combo.SetCurSel(1);
  bar.RestoreSiteSelection();
  EXPECT_EQ(bar.GetSiteComboText(), desktop) << "nothing saved yet: the desktop";
  CString savedInOtherCase = drive;
  savedInOtherCase.MakeLower();
  pl::AppProfile().WriteProfileString(kSiteSelectionSection, kLastSiteSelectedKey, savedInOtherCase);
  bar.RestoreSiteSelection();
  EXPECT_EQ(bar.GetSiteComboText(), drive) << "found in any case, and the drive is shown";
  pl::AppProfile().WriteProfileString(kSiteSelectionSection, kLastSiteSelectedKey, u"Gone");
  bar.RestoreSiteSelection();
  // The combo still shows the drive from the restore before.
  EXPECT_EQ(bar.GetSiteComboText(), drive) << "a text no longer listed selects nothing";
}

// Added as b and a, the sites are sorted while the combo is filled, so b has index 1 and a index
// 0. The rest of the test counts with these numbers.
TEST_F(SiteFrameTest, TheCurrentSiteOrServerConfigurationIsSelectedInTheCombo) {
  AddSite(u"b");
  AddSite(u"a");
  MakeWindow();
  CSiteBar& bar = Window().Bar();
  CSites& sites = CSites::Get();
  ASSERT_EQ(sites.GetAt(1)->m_SiteName, u"b") << "the fill sorted the list";
  sites.m_CurrentSite = 1;
  bar.SelectCurrentSiteInCombo();
  EXPECT_EQ(bar.GetSiteComboText(), u"b");
  sites.m_CurrentSite = -1;
  // Also an index into the same site list; it is used only because the current site is now -1.
  sites.m_CurrentServerConfiguration = 0;
  bar.SelectCurrentSiteInCombo();
  EXPECT_EQ(bar.GetSiteComboText(), u"a") << "without a current site, the current server configuration";
  sites.m_CurrentServerConfiguration = 7;
  bar.SelectCurrentSiteInCombo();
  EXPECT_EQ(bar.GetSiteComboText(), u"a") << "no entry has the index: the selection stays";
  sites.m_CurrentServerConfiguration = -1;
}

// The file is neither open nor on disk. Being handed to the local view already counts as 1, and
// the one message shows that the request to edit it got that far.
TEST_F(SiteFrameTest, AFileNotOpenGoesToTheLocalViewToBeEditedAndNeedsItsTree) {
  MakeWindow();
  std::vector<CString> told;
  pl::SetMessageBoxHook([&](const pl::MessageBoxRequest& request) {
    told.push_back(request.text);
    return IDOK;
  });
  const CString missing(pl::FromUtf8((dataDir_ / "gone-page.html").string()));
  EXPECT_EQ(Window().OpenSiteFile(missing), 1);
  ASSERT_EQ(told.size(), 1u) << "the saved-file hook tells that the file to edit is missing";
  EXPECT_GE(told[0].Find(u"gone-page.html"), 0);
  host_->DestroyWindow();
  // The frame still stands, but the local tree has no window, so OpenSiteFile ends with 0 before
  // the hook can tell anything; the count of messages stays at 1.
  EXPECT_EQ(Window().OpenSiteFile(missing), 0) << "no local tree window";
  EXPECT_EQ(told.size(), 1u);
}

TEST_F(SiteFrameTest, TheHomePageCommandShowsTheProgramsPageInThePrimaryBrowser) {
  // SetUp only names the data folder, and the recording browser needs a place for its files.
  std::filesystem::create_directories(dataDir_);
  preview_testing::RecordingBrowser browser(dataDir_.string(), "browser");
  BrowserList& browsers = GetBrowserList();
  // The list is shared by the program: it is emptied so that the recorder is the only primary
  // browser, and emptied again at the end.
  browsers.Clear();
  browsers.Append(u"Browser", browser.Path(), kBrowserRolePrimary);
  browsers.SortAndIndex();
  MakeWindow();
  Command(kSiteFrameHomePageCommand);
  CString page;
  page.LoadString(kSiteFrameHomePageText);
  ASSERT_FALSE(page.IsEmpty());
  EXPECT_EQ(browser.NextArgs(), std::vector<std::string>{pl::ToUtf8(page.View())});
  browsers.Clear();
}

// Deactivation starts watching the opened folders, and activation lists the changed ones again and
// ends the watching.
TEST_F(SiteFrameTest, FoldersWatchedInTheBackgroundAreListedAgainWhenTheProgramIsActivated) {
  pl::ScratchFolder disk{"ql-site-frame-watch"};
  std::filesystem::create_directories(disk / "pages");
  pl::MapDrive(u'Q', disk.path());
  MakeWindow();
  CFileView* local = Window().GetSiteFileView();
  local->SetExpandedKeys({});
  local->FillTree(1);
  for (const char16_t* key : {u"::FB::%%COMPUTER%%", u"::FB::Q:", u"::FB::Q:\\pages"}) {
    const int row = local->FindItemByKey(0, key);
    ASSERT_GE(row, 0) << pl::ToUtf8(key);
    local->ToggleExpand(row, 0, 0);
  }
  // Two watches: Q: and Q:\pages. The computer row is open as well but is no folder.
  Window().SendMessage(WM_ACTIVATEAPP, FALSE);
  EXPECT_EQ(local->Watches().size(), 2u) << "the drive and its opened folder";
  // Written by another process, as a change made in the background would be, and only after the
  // watches have started.
  ASSERT_EQ(std::system(("echo made > '" + disk.path() + "/pages/elsewhere.html'").c_str()), 0);
  Window().SendMessage(WM_ACTIVATEAPP, TRUE);
  PumpUntilIdle();
  EXPECT_GE(local->FindItemByKey(0, u"::FB::Q:\\pages\\elsewhere.html"), 0);
  EXPECT_TRUE(local->Watches().empty());
  pl::MapDrive(u'Q', "");
}

// Rename, New Folder, New File, Copy and Paste through the window's
// commands, each name typed into the editor and ended by Enter as the
// message loop hands it on; every change shows without a refresh.
TEST_F(SiteFrameTest, LocalRowsRenamedMadeAndCopiedThroughTheWindowShowAtOnce) {
  // Each step uses the disk as the first witness and the row as the second, because a command
  // could do the one without the other.
  pl::ScratchFolder scratch{"ql-site-frame-items"};
  const std::filesystem::path disk = scratch.path();
  std::filesystem::create_directories(disk / "pages" / "inner");
  std::ofstream(disk / "pages" / "index.html") << "home";
  std::filesystem::create_directories(disk / "copies");
  pl::MapDrive(u'Q', scratch.path());
  MakeWindow();
  CFileView* local = Window().GetSiteFileView();
  local->SetExpandedKeys({});
  local->FillTree(1);
  for (const char16_t* key : {u"::FB::%%COMPUTER%%", u"::FB::Q:", u"::FB::Q:\\pages", u"::FB::Q:\\copies"}) {
    const int row = local->FindItemByKey(0, key);
    ASSERT_GE(row, 0) << pl::ToUtf8(key);
    local->ToggleExpand(row, 0, 0);
  }
  // The commands go to the active pane, so the local tree has to be it before the first one.
  Window().FocusFileTree(true);
  const auto select = [&](const CString& key) {
    const int row = local->FindItemByKey(0, key);
    ASSERT_GE(row, 0) << pl::ToUtf8(key.GetString());
    local->SelectItem(-1, FALSE);
    local->SelectItem(row, TRUE);
    // The caret is moved along with the selection, as a click would do.
    local->Tree()->SetCaretIndex(row);
  };
  const auto name = [&](const char16_t* typed) {
    ASSERT_NE(local->Editor(), nullptr);
    local->Editor()->SetWindowText(typed);
    // The key goes through the pre-translation that a message loop would run, since that is where
    // the editor takes Enter. Afterwards the editor must be gone.
    MSG enter{local->Editor()->m_hWnd, WM_KEYDOWN, static_cast<WPARAM>(VK_RETURN), 0, 0, {}};
    EXPECT_TRUE(CWnd::WalkPreTranslateTree(frame_->m_hWnd, &enter));
    EXPECT_EQ(local->Editor(), nullptr);
  };
  const auto shown = [&](const char16_t* key) { return local->FindItemByKey(0, key) >= 0; };
  pl::ScriptedMessageBoxes boxes;

  select(u"::FB::Q:\\pages\\index.html");
  Command(32378);
  name(u"home.html");
  EXPECT_EQ(pl::ScratchFolder::Read((disk / "pages" / "home.html").string()), "home");
  EXPECT_TRUE(shown(u"::FB::Q:\\pages\\home.html"));
  EXPECT_FALSE(shown(u"::FB::Q:\\pages\\index.html"));

  select(u"::FB::Q:\\pages");
  Command(32783);
  name(u"images");
  EXPECT_TRUE(std::filesystem::is_directory(disk / "pages" / "images"));
  EXPECT_TRUE(shown(u"::FB::Q:\\pages\\images"));

  select(u"::FB::Q:\\pages");
  Command(32017);
  name(u"about.html");
  // A new page is not an empty file: it is made with content.
  EXPECT_FALSE(pl::ScratchFolder::Read((disk / "pages" / "about.html").string()).empty());
  EXPECT_TRUE(shown(u"::FB::Q:\\pages\\about.html"));

  // The source row is selected for the copy and the target row for the paste; the paste takes its
  // folder from the selection at that moment.
  select(u"::FB::Q:\\pages\\inner");
  Command(57634);
  select(u"::FB::Q:\\copies");
  Command(57637);
  EXPECT_TRUE(std::filesystem::is_directory(disk / "copies" / "inner"));
  EXPECT_TRUE(std::filesystem::is_directory(disk / "pages" / "inner")) << "a copy leaves its source";
  EXPECT_TRUE(shown(u"::FB::Q:\\copies\\inner"));
  // None of the steps may ask anything, as no name is used twice.
  EXPECT_TRUE(boxes.Shown().empty());
  EXPECT_FALSE(Window().IsOperationInProgress());
  pl::MapDrive(u'Q', "");
}

// The page has a note in _notes, and one delete with one question must take both. Each then lies
// in the Trash under the redirected data folder with its content unchanged.
TEST_F(SiteFrameTest, DeleteInTheLocalViewSendsAPageAndItsNoteToTheTrash) {
  MakeWindow();
  CSiteFrame& window = Window();
  const std::filesystem::path site = dataDir_ / "site";
  std::filesystem::create_directories(site / "_notes");
  std::ofstream(site / "page.htm") << "page";
  std::ofstream(site / "_notes" / "page.htm.qno") << "note";
  CFileView* local = window.GetSiteFileView();
  const CString folder(pl::FromNative(site.string()));
  WIN32_FIND_DATAW entry{};
  const HANDLE search = FindFirstFileW(folder.GetString(), &entry);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  FindClose(search);
  int position = local->Tree()->GetCount();
  const int top = position;
  local->AddFileSystemRow(kFileBrowserPrefix, folder.Left(folder.ReverseFind(u'\\') + 1), CString(), entry, 0,
                          position);
  local->ToggleExpand(top, FALSE, FALSE);
  const int page = local->FindItemByKey(0, kFileBrowserPrefix + folder + u"\\page.htm");
  ASSERT_GT(page, top);
  local->SelectItem(-1, FALSE);
  local->SelectItem(page, TRUE);
  window.FocusFileTree(true);
  // Cleared beforehand, so that the mark found at the end comes from the delete.
  window.SetMapRebuildPending(false);
  pl::ScriptedMessageBoxes boxes;
  boxes.Answer(IDYES);
  Command(32792);
  EXPECT_EQ(boxes.Shown().size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(site / "page.htm"));
  // The folder held only this note, so it goes too.
  EXPECT_FALSE(std::filesystem::exists(site / "_notes"));
  EXPECT_EQ(pl::ScratchFolder::Read((dataDir_ / "Trash/files/page.htm").string()), "page");
  EXPECT_EQ(pl::ScratchFolder::Read((dataDir_ / "Trash/files/page.htm.qno").string()), "note");
  EXPECT_TRUE(window.IsMapRebuildPending()) << "the map is rebuilt when it next shows";
  EXPECT_FALSE(window.IsOperationInProgress());
}

// Server configurations on loopback FTP and SFTP servers in the file
// browser of a site window: rows dragged with the mouse from the local rows
// onto a server folder and back, and the window's Cut and Paste moving a
// server folder into another on the same server.
TEST_F(SiteFrameTest, RowsDraggedAndPastedInTheFileBrowserReachDisksAndServers) {
  namespace fs = std::filesystem;
  // Both servers live as long as the test and run in turn through the same steps, so that a drag
  // behaves alike on either protocol.
  QVVerIR::testing::FtpTestServer ftp;
  QVVerIR::testing::SshTestServer sftp;
  const fs::path keys = dataDir_ / "keys";
  fs::create_directories(keys);
  MakeWindow();
  CFileView* local = Window().GetSiteFileView();
  CSftTree* tree = local->Tree();
  window_automation_count_ = 0;
  // Counts the yes and no warnings and accepts them. The count must stay 0: the drops here copy,
  // and only the pasted cut moves something.
  pl::SetDialogAutomation([this](HWND dialog) {
    if (!dynamic_cast<CorvelYesNoWarningDialog*>(CWnd::FromHandlePermanent(dialog))) return;
    ++window_automation_count_;
    Press(dialog, IDOK);
  });
  pl::ScriptedMessageBoxes boxes;
  boxes.Answer(IDYES);
  // Accepts a row only if its key is exactly the one asked for, and gives -1 otherwise. The
  // lookup's own answer is not relied on for rows that should be gone.
  auto rowOf = [&](const CString& key) {
    const int row = local->FindItemByKey(0, key);
    CString found;
    if (row >= 0) local->GetItemKey(row, found);
    return found == key ? row : -1;
  };
  auto mouse = [&](QEvent::Type type, int row, int dy) {
    // Scrolled into view first, because the pointer's place is worked out from the row's
    // rectangle.
    tree->SendMessage(kTreeKitMakeVisible, static_cast<WPARAM>(row));
    RECT rect{};
    ASSERT_TRUE(tree->SendMessage(kTreeKitGetRowRect, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&rect)));
    QWidget* widget = pl::WidgetOf(tree->m_hWnd);
    const QPoint at((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2 + dy);
    // A move names no button as changed but holds the left one down; a release names the left one
    // and holds none. With the usual mix-up of the two, the tree would see no drag.
    QMouseEvent event(type, at, widget->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
    PumpUntilIdle();
  };
  // The left button down on the row, moved onto the target and up there.
  auto drag = [&](const CString& from, const CString& onto) {
    ASSERT_GE(rowOf(from), 0);
    ASSERT_GE(rowOf(onto), 0);
    mouse(QEvent::MouseButtonPress, rowOf(from), 0);
    // A first small move on the same row starts the drag; the next one carries it to the target.
    mouse(QEvent::MouseMove, rowOf(from), 5);
    mouse(QEvent::MouseMove, rowOf(onto), 0);
    mouse(QEvent::MouseButtonRelease, rowOf(onto), 0);
  };
  struct Case {
    const char16_t* name;
    fs::path www;
    // Fills in what differs between the servers. The FTP folder is given relative to the login,
    // the SFTP one as a full path with its key options.
    std::function<void(CRemoteAccess&)> reach;
  };
  const Case cases[] = {
      {u"Loop", fs::path(ftp.root()) / "www",
       [&](CRemoteAccess& access) {
         access.m_Host = CString(pl::FromUtf8("127.0.0.1:" + std::to_string(ftp.port())));
         access.m_User = CString(pl::FromUtf8(QVVerIR::testing::FtpTestServer::kUser));
         access.m_Password = CString(pl::FromUtf8(QVVerIR::testing::FtpTestServer::kPassword));
         access.m_RemoteDirectory = u"www";
       }},
      {u"Secure", fs::path(sftp.root()) / "www",
       [&](CRemoteAccess& access) {
         access.m_UseSFTP = true;
         access.m_Host = CString(pl::FromUtf8("127.0.0.1:" + std::to_string(sftp.port())));
         access.m_User = CString(pl::FromUtf8(QVVerIR::testing::SshTestServer::user()));
         access.m_RemoteDirectory = CString(pl::FromUtf8(sftp.root() + "/www/"));
         access.m_ChannelOptions = {{"known_hosts_file", (keys / "known_hosts").string()},
                                    {"ssh_private_key", sftp.clientKey()},
                                    {"accept_hostkey_hash", sftp.hostKeyHash()}};
       }},
  };
  // Each round builds its own server tree and its own disk folder, named after the case, so
  // nothing left by the first server can satisfy the checks for the second.
  for (const Case& c : cases) {
    SCOPED_TRACE(pl::ToUtf8(std::u16string_view(c.name)));
    fs::create_directories(c.www / "docs");
    fs::create_directories(c.www / "archive");
    std::ofstream(c.www / "news.html") << "server news";
    fs::create_directories(c.www / "old" / "inner");
    std::ofstream(c.www / "old" / "inner" / "deep.html") << "deep";
    const fs::path disk = dataDir_ / pl::ToUtf8(std::u16string_view(c.name));
    fs::create_directories(disk / "inbox");
    std::ofstream(disk / "page.html") << "local page";
    auto site = std::make_unique<CSiteInfo>();
    site->m_SiteName = c.name;
    site->m_ServerConfiguration = true;
    site->m_LocalDirectory = CString(pl::FromNative((dataDir_ / "site").string())) + u"\\";
    const CString localRoot = site->m_LocalDirectory;
    CRemoteAccess& access = site->m_RemoteAccess;
    access.m_AccessType = kAccessFTP;
    access.m_SavePassword = true;
    c.reach(access);
    // The list takes the site over; the returned pointer is used for the rest of the round, and
    // the unique pointer is empty from here on.
    CSiteInfo* configuration = CSites::Get().AddSite(std::move(site));
    CString display;
    configuration->GetServerDisplayName(display);
    local->ShowBrowserRoot(display);
    const CString folder(pl::FromNative(disk.string()));
    WIN32_FIND_DATAW entry{};
    const HANDLE search = FindFirstFileW(folder.GetString(), &entry);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    FindClose(search);
    int position = tree->GetCount();
    const int top = position;
    local->AddFileSystemRow(kFileBrowserPrefix, folder.Left(folder.ReverseFind(u'\\') + 1), CString(), entry, 0,
                            position);
    local->ToggleExpand(top, FALSE, FALSE);
    const CString diskKey = kFileBrowserPrefix + folder;
    // Keys of server rows are built from the prefix, the server marker, the configuration's name
    // and the path, so docs of the first case ends in Loop\docs.
    const CString server = CString(kFileBrowserPrefix) + kServerMarker + c.name + u"\\";
    Window().FocusFileTree(true);

    // First a put, from the disk row to the server's docs, then a get, from the server's page to
    // the inbox, and then a move on the server itself by cut and paste.
    drag(diskKey + u"\\page.html", server + u"docs");
    drag(server + u"news.html", diskKey + u"\\inbox");
    local->SelectItem(-1, FALSE);
    local->SelectItem(rowOf(server + u"old"), TRUE);
    Command(57635);
    local->SelectItem(-1, FALSE);
    local->SelectItem(rowOf(server + u"archive"), TRUE);
    Command(57637);

    EXPECT_EQ(pl::ScratchFolder::Read((c.www / "docs" / "page.html").string()), "local page");
    EXPECT_EQ(pl::ScratchFolder::Read((disk / "page.html").string()), "local page") << "a put leaves the disk alone";
    EXPECT_EQ(pl::ScratchFolder::Read((disk / "inbox" / "news.html").string()), "server news");
    std::vector<std::string> held;
    // The whole server tree is compared, so both a file too many and one too few show up. The
    // folder old must appear below archive only, which tells a move from a copy.
    for (const auto& item : fs::recursive_directory_iterator(c.www))
      held.push_back(fs::relative(item.path(), c.www).string());
    std::sort(held.begin(), held.end());
    EXPECT_EQ(held, (std::vector<std::string>{"archive", "archive/old", "archive/old/inner",
                                              "archive/old/inner/deep.html", "docs", "docs/page.html", "news.html"}));
    // The trees show it all without a refresh.
    EXPECT_GE(rowOf(server + u"docs\\page.html"), 0);
    EXPECT_GE(rowOf(diskKey + u"\\inbox\\news.html"), 0);
    EXPECT_GE(rowOf(server + u"news.html"), 0) << "a get leaves the server row";
    const int old = rowOf(server + u"archive\\old");
    ASSERT_GE(old, 0);
    EXPECT_EQ(tree->GetParentIndex(old), rowOf(server + u"archive"));
    EXPECT_LT(rowOf(server + u"old"), 0);
    // Opening the moved folder makes it list again, and its child must be found under the new key,
    // not the old one.
    local->ToggleExpand(old, FALSE, FALSE);
    EXPECT_GE(rowOf(server + u"archive\\old\\inner"), 0) << "the moved folder lists from its new place";
    EXPECT_EQ(local->GetDropHighlight(), -1) << "the drops took their highlight away";
    EXPECT_EQ(configuration->m_LocalDirectory, localRoot);
    EXPECT_EQ(window_automation_count_, 0) << "no drop moved anything on a server";
    EXPECT_FALSE(Window().IsOperationInProgress());
    // Closes the connection before the next round; the servers themselves end with the test.
    GetVerIRAgent().Disconnect(configuration);
  }
}

// Runs the command four times: without a server and answered with No, cancelled, confirmed with a
// page selected, and confirmed from the server pane with nothing selected.
TEST_F(SiteFrameTest, SynchronizeWithASitesPageSelectedAsksAboutThatSiteAndCancelStartsNothing) {
  pl::ScratchFolder scratch{"ql-site-frame-sync"};
  const std::filesystem::path disk = scratch.path();
  std::filesystem::create_directories(disk / "site");
  std::filesystem::create_directories(disk / "other");
  std::ofstream(disk / "site" / "index.html") << "home";
  pl::MapDrive(u'Q', scratch.path());
  CSites& sites = CSites::Get();
  CSiteInfo other;
  other.m_SiteName = u"Other";
  other.m_LocalDirectory = u"Q:\\other\\";
  sites.Add(std::move(other));
  CSiteInfo alpha;
  alpha.m_SiteName = u"Alpha";
  alpha.m_LocalDirectory = u"Q:\\site\\";
  sites.Add(std::move(alpha));
  MakeWindow();
  // The question about the site and the check of the selection both go through the installed
  // views.
  SiteFrameViews views(Window());
  SiteViews* former = SetSiteViews(&views);
  CFileView* local = Window().GetSiteFileView();
  local->SetExpandedKeys({});
  local->FillTree(1);
  for (const char16_t* key : {u"::FB::%%COMPUTER%%", u"::FB::Q:", u"::FB::Q:\\site"}) {
    const int row = local->FindItemByKey(0, key);
    ASSERT_GE(row, 0) << pl::ToUtf8(key);
    local->ToggleExpand(row, 0, 0);
  }
  Window().FocusFileTree(true);
  const int page = local->FindItemByKey(0, u"::FB::Q:\\site\\index.html");
  ASSERT_GE(page, 0);
  local->SelectItem(-1, FALSE);
  local->SelectItem(page, TRUE);
  local->Tree()->SetCaretIndex(page);
  CCmdUI ui;
  ui.m_nID = kSiteFrameSynchronizeCommand;
  // The window has to handle the update itself; the entry is enabled because the local tree has
  // the focus and the selected key is a path.
  ASSERT_TRUE(Window().OnCmdMsg(kSiteFrameSynchronizeCommand, CN_UPDATE_COMMAND_UI, &ui, nullptr));
  EXPECT_TRUE(ui.m_bEnabled) << "a page of the local tree is selected";
  EXPECT_EQ(GetSiteViews().GetSelection(SiteViewFocus::kLocal), std::vector<CString>{u"Q:\\site\\index.html"})
      << "the views answer the row's disk path";

  std::u16string scopeItem;
  int dialogs = 0;
  // Reads the first entry of the scope list, which names the site, and cancels. The count tells
  // whether the dialog opened at all.
  const auto readScope = [&](HWND dialog) {
    ++dialogs;
    char16_t text[200] = {};
    ::SendMessageW(GetDlgItem(dialog, CSyncDlg::kScopeCombo), CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(text));
    scopeItem = text;
    Press(dialog, IDCANCEL);
  };
  {
    pl::ScriptedMessageBoxes boxes;
    boxes.Answer(IDNO);
    // No dialog opens in this run, so the automation stays armed and answers the one opened by the
    // next command.
    AnswerDialogOnce(readScope);
    Command(kSiteFrameSynchronizeCommand);
    ASSERT_EQ(boxes.Shown().size(), 1u) << "a site without a server is asked about first";
    EXPECT_EQ(dialogs, 0) << "and the command ends there";
    EXPECT_EQ(sites.m_CurrentSite, -1);
  }
  const int alphaIndex = sites.FindSiteIndexByName(u"Alpha");
  // With a local folder as its server the site passes the question, and the command gets as far as
  // the dialog.
  sites.GetAt(alphaIndex)->m_RemoteAccess.m_AccessType = kAccessLocalFolder;
  // Another site is made current on purpose, so that the change to Alpha can only come from the
  // selected page.
  sites.m_CurrentSite = sites.FindSiteIndexByName(u"Other");
  CSiteStatusDialog status;
  SiteStatusReporter* formerStatus = SetSiteStatusDialog(&status);
  pl::ScriptedMessageBoxes boxes;
  Command(kSiteFrameSynchronizeCommand);
  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(scopeItem, u"Entire \"Alpha\" site");
  EXPECT_TRUE(boxes.Shown().empty()) << "Cancel starts no synchronisation";
  EXPECT_EQ(sites.m_CurrentSite, alphaIndex) << "the selected page's site became the current one";
  EXPECT_TRUE(local->Tree()->IsSelected(local->FindItemByKey(0, u"::FB::Q:\\site\\index.html")))
      << "the selection is kept over the change";

  // The site list's lookups by path pass over the site at the current-site
  // index, which no current site stands for here: the next runs start over.
  sites.m_CurrentSite = -1;
  // Accepts the dialog as it opens, with the scope it offers. Synchronize then refreshes both
  // sides and shows its message.
  AnswerDialogOnce([&](HWND dialog) { Press(dialog, IDOK); });
  Command(kSiteFrameSynchronizeCommand);
  ASSERT_EQ(boxes.Shown().size(), 1u) << "OK starts it, and it tells that nothing is newer on either side";
  EXPECT_EQ(boxes.Shown()[0].text, std::u16string(LookupNumberedString(7207)));
  // Each BeginOperation must have met its EndOperation, or the status dialog would count an
  // operation as still running.
  EXPECT_EQ(status.Depth(), 0) << "the status operation ended";
  EXPECT_FALSE(Window().IsOperationInProgress());

  // From the server pane nothing is selected: the dialog names the site at
  // the current-site index, and the selected-files scope finds nothing.
  sites.m_CurrentSite = alphaIndex;
  local->SelectItem(-1, FALSE);
  Window().SetActivePane(Window().GetRemoteFileView());
  AnswerDialogOnce([&](HWND dialog) {
    // Entry 1 is read this time: from the server pane the scope offers the selected server files.
    char16_t text[200] = {};
    ::SendMessageW(GetDlgItem(dialog, CSyncDlg::kScopeCombo), CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(text));
    scopeItem = text;
    Press(dialog, IDOK);
  });
  Command(kSiteFrameSynchronizeCommand);
  EXPECT_EQ(scopeItem, u"Selected server files only");
  // The boxes are counted over the last runs together, so the new message is the second one, at
  // index 1.
  ASSERT_EQ(boxes.Shown().size(), 2u);
  EXPECT_EQ(boxes.Shown()[1].text, std::u16string(LookupNumberedString(7206)));
  SetSiteStatusDialog(formerStatus);
  SetSiteViews(former);
  pl::MapDrive(u'Q', "");
}

// A test-made frame standing for a floating panel, and the site window.
class HeldSiteWindowNeighbours : public FrameNeighbours {
 public:
  // The snapping asks here for the frames it may snap to, so the test decides that there is
  // exactly one.
  std::vector<CWnd*> FloatingPanelFrames() override { return {panel}; }
  CWnd* SiteWindow() override { return site; }

  CWnd* panel = nullptr;
  CWnd* site = nullptr;
};

// Moves a 300 pixel wide frame by its caption. A panel stands 100 pixels to the right, and the
// work area's left edge lies 100 pixels to the left.
TEST_F(SiteFrameTest, TheFloatingFrameHoldingTheSiteWindowSnapsToAFramesEdgeInItsOwnMoveLoop) {
  RECT work{};
  GetWorkArea(work);
  // The panel ends 650 pixels from the left edge, so a narrower work area could not hold the
  // layout.
  ASSERT_GT(work.right - work.left, 700);
  auto* floating = new CSiteSnapFrame;  // deletes itself when destroyed
  ASSERT_TRUE(floating->Create(nullptr, u"Site", WS_POPUP | WS_CAPTION | WS_THICKFRAME | WS_VISIBLE,
                               RECT{work.left + 100, work.top + 200, work.left + 400, work.top + 450}));
  frame_ = floating;
  // This host belongs to the floating frame, so it is kept in heldHost_, which TearDown does not
  // delete.
  heldHost_ = floating->Host();
  ASSERT_NE(heldHost_, nullptr) << "the frame makes the site window's host";
  ASSERT_NE(Window().m_hWnd, nullptr);
  EXPECT_EQ(CSites::Get().GetSiteFrame(), &Window());
  Window().SetStatusText(u"Ready");
  EXPECT_EQ(heldHost_->StatusBar().GetPaneText(1), u"Ready") << "the site window reports to the host's status bar";
  RECT client{};
  RECT hostRect{};
  floating->GetClientRect(&client);
  heldHost_->GetClientRect(&hostRect);
  EXPECT_EQ(hostRect.right, client.right);
  EXPECT_EQ(hostRect.bottom, client.bottom) << "the host fills the frame";
  CWnd panel;
  ASSERT_TRUE(panel.CreateEx(0, nullptr, u"Panel", WS_POPUP | WS_VISIBLE, work.left + 500, work.top + 150, 150, 400,
                             nullptr, nullptr));
  HeldSiteWindowNeighbours neighbours;
  neighbours.panel = &panel;
  neighbours.site = &Window();
  // Installs the neighbours for this scope only.
  ScopedClient<FrameNeighbours> install(&neighbours);
  PumpUntilIdle();

  RECT start{};
  floating->GetWindowRect(&start);
  // A point inside the caption, 50 to the right and 10 down; each later position is counted from
  // it.
  const POINT grip{start.left + 50, start.top + 10};
  SetCursorPos(grip.x, grip.y);
  // Starts the move loop as a press on the caption does. The frame itself must not move yet, which
  // the two checks of its edges cover.
  floating->SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(grip.x, grip.y));
  EXPECT_TRUE(pl::MoveSizeTracking());
  EXPECT_EQ(start.left, work.left + 100);
  EXPECT_EQ(start.right, work.left + 400);
  struct Case {
    int dx;
    LONG left;
  } cases[] = {
      {93, work.left + 200},  // the right edge 7 px short of the panel's left edge
      {-89, work.left + 11},  // 11 px from the work area's left edge: free
      {-93, work.left},       // 7 px from it
  };
  for (const Case& c : cases) {
    SetCursorPos(grip.x + c.dx, grip.y);
    // False goes on tracking, true further down ends the loop. Each position is measured from the
    // first grip, so one snap does not shift the next case.
    pl::TrackMoveSize(POINT{grip.x + c.dx, grip.y}, false);
    RECT now{};
    floating->GetWindowRect(&now);
    EXPECT_EQ(now.left, c.left) << "moved by " << c.dx;
    EXPECT_EQ(now.right - now.left, start.right - start.left) << "a move keeps the size";
  }
  SetCursorPos(grip.x, grip.y);
  pl::TrackMoveSize(grip, true);
  EXPECT_FALSE(pl::MoveSizeTracking());
  // INT_MAX is the value that stands for no drag; it has to be back once the loop has ended.
  EXPECT_EQ(floating->dragStartX, INT_MAX);
  panel.DestroyWindow();
}

// The system tells the top-level frame, not the site window inside it, so the frame has to pass
// the message on. Losing activation must leave the window unmarked, gaining it must mark a
// refresh.
TEST_F(SiteFrameTest, TheFloatingFramePassesTheProgramBecomingActiveToTheSiteWindow) {
  auto* floating = new CSiteSnapFrame;  // deletes itself when destroyed
  ASSERT_TRUE(
      floating->Create(nullptr, u"Site", WS_POPUP | WS_CAPTION | WS_THICKFRAME | WS_VISIBLE, RECT{100, 100, 500, 400}));
  frame_ = floating;
  heldHost_ = floating->Host();
  ASSERT_NE(heldHost_, nullptr);
  ASSERT_FALSE(Window().IsRefreshPending());
  floating->SendMessage(WM_ACTIVATEAPP, FALSE, 0);
  EXPECT_FALSE(Window().IsRefreshPending());
  floating->SendMessage(WM_ACTIVATEAPP, TRUE, 0);
  EXPECT_TRUE(Window().IsRefreshPending());
}

// Plays through who takes over activation. Another window changes nothing, a document frame hides
// the log, the log itself brings nothing back, and any other window giving way to the floating
// frame shows it again.
TEST_F(SiteFrameTest, TheSiteLogGoesAwayWhileADocumentFrameIsWorkedInAndComesBackWithTheFloatingFrame) {
  auto* floating = new CSiteSnapFrame;  // deletes itself when destroyed
  ASSERT_TRUE(
      floating->Create(nullptr, u"Site", WS_POPUP | WS_CAPTION | WS_THICKFRAME | WS_VISIBLE, RECT{100, 100, 500, 400}));
  frame_ = floating;
  heldHost_ = floating->Host();
  ASSERT_NE(heldHost_, nullptr);
  Window().ShowSiteLog(true);
  CFTPLog* log = Window().Log();
  ASSERT_TRUE(log && log->m_hWnd && log->IsWindowVisible());
  // A real document frame is needed, because its class is what sets it apart from the plain window
  // below.
  auto* document = new CorvelFrame;  // deletes itself when destroyed
  ASSERT_TRUE(document->Create(nullptr, u"page", WS_POPUP | WS_VISIBLE, RECT{0, 0, 300, 200}));
  CWnd other;
  ASSERT_TRUE(other.CreateEx(0, nullptr, u"Other", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr));
  // Sends the frame the activation message with the other window's handle, so no real change of
  // focus is needed.
  const auto activate = [&](WPARAM state, CWnd& by) {
    floating->SendMessage(WM_ACTIVATE, state, reinterpret_cast<LPARAM>(by.m_hWnd));
  };
  activate(WA_INACTIVE, other);
  EXPECT_TRUE(log->IsWindowVisible()) << "only a document frame sends the log away";
  activate(WA_INACTIVE, *document);
  EXPECT_FALSE(log->IsWindowVisible());
  // The flag remembers that the log was visible when it was sent away; it decides whether the log
  // comes back.
  EXPECT_EQ(Window().GetLogFlag(), 1) << "it was shown";
  activate(WA_ACTIVE, *log);
  EXPECT_FALSE(log->IsWindowVisible()) << "the log itself taking over brings nothing back";
  activate(WA_ACTIVE, other);
  EXPECT_TRUE(log->IsWindowVisible()) << "back with the site window";
  // Hidden by hand before the document takes over, so the flag must now say hidden, and the return
  // of the frame must not show the log.
  log->ShowWindow(SW_HIDE);
  activate(WA_INACTIVE, *document);
  activate(WA_ACTIVE, other);
  EXPECT_FALSE(log->IsWindowVisible()) << "a log that was hidden stays hidden";
  other.DestroyWindow();
  document->DestroyWindow();
}

}  // namespace
