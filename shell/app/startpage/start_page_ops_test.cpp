// The start page's controller in a real main window: its host view and a
// recording browser placed in the document area, the welcome folder copied
// into the user's folder, and the welcome content's internal addresses
// taken over as actions, the posted ones run when their message arrives.
#include "shell/app/startpage/start_page_ops.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/files/file_url_paths.h"
#include "platform/afx/mdi.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/reg/profile.h"
#include "platform/win/windows/window_automation.h"
#include "shell/app/corvel_app.h"
#include "shell/app/prefs/store/prefs_model.h"
#include "shell/app/program_test_fixture.h"
#include "shell/app/startpage/start_page_view.h"
#include "shell/dialogs/base/run_modes.h"
#include "shell/dialogs/optional/optional_dialog.h"
#include "shell/dialogs/testing/dialog_test_support.h"

namespace {

// Collects what the fake services and the fake browser were asked to do, so the tests can check
// calls and their order without real dialogs, sites or pages.
struct StartPageRecord {
  std::vector<int> kindsAsked;
  std::vector<CString> navigations;
  std::vector<CString> previews;
  std::vector<CString> sitesOpened;
  std::vector<CString> extensionDocuments;
  int siteListShown = 0;
  int newSites = 0;
  int newServerConnections = 0;
  int newDocumentDialogs = 0;
  StartPageNavigationHandler handler;
};
// The service callbacks capture nothing and reach the current test's record through this pointer.
// It must be set before a callback can run and stay set until the controller has been released.
StartPageRecord* g_startRecord = nullptr;

// A plain child window standing for the embedded browser.
class RecordingStartBrowser final : public StartPageBrowser {
 public:
  ~RecordingStartBrowser() override {
    if (window_.m_hWnd) window_.DestroyWindow();
  }
  bool CreateView(CWnd* host, const RECT& rect, UINT id) override {
    return window_.CreateEx(0, nullptr, nullptr, WS_CHILD | WS_VISIBLE, rect.left, rect.top, rect.right - rect.left,
                            rect.bottom - rect.top, host->m_hWnd,
                            reinterpret_cast<HMENU>(static_cast<ULONG_PTR>(id))) != FALSE;
  }
  // Null once the window is gone, which is what PrepareBrowser checks to decide whether the
  // browser can still be used.
  CWnd* View() override { return window_.m_hWnd ? &window_ : nullptr; }
  // Only notes the address; nothing loads, so the tests play the page's part by calling the stored
  // handler.
  void Navigate(const CString& address) override { g_startRecord->navigations.push_back(address); }

 private:
  CWnd window_;
};

class StartPageOpsTest : public ConfigurationTest {
 protected:
  static void SetUpTestSuite() {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    gdi::EnsureGuiApplication();
  }

  // Sets up a scratch configuration, recording services and a real main window before a controller
  // exists. The controller is made later, on the test's first call to GetStartPageOps, so a test
  // can still change the services, files or mode.
  void SetUp() override {
    ConfigurationTest::SetUp();
    ASSERT_TRUE(resources_.Loaded());
    formerAutomated_ = IsAutomatedTestRun();
    SetAutomatedTestRun(false);
    // Keeps the preference writes of these tests in the scratch folder.
    setenv("QUILLORY_REGISTRY_DIR", (scratch_ / "registry").c_str(), 1);
    pl::AppProfile().SetRegistryKey(u"Orvanel", u"Quillory Start Page");
    CopyShippedConfiguration(scratch_ / "program");
    g_startRecord = &record_;
    StartPageServices& services = GetStartPageServices();
    services.makeBrowser = [](int kind, StartPageNavigationHandler handler) -> std::unique_ptr<StartPageBrowser> {
      g_startRecord->kindsAsked.push_back(kind);
      // Refusing the player kind exercises the fallback: PrepareBrowser asks again for the page
      // kind, and only that request stores a handler.
      if (kind != kStartPagePageBrowser) return nullptr;
      g_startRecord->handler = std::move(handler);
      return std::make_unique<RecordingStartBrowser>();
    };
    services.previewInPrimaryBrowser = [](const CString& a) { g_startRecord->previews.push_back(a); };
    services.newSite = [] { ++g_startRecord->newSites; };
    services.newServerConnection = [] { ++g_startRecord->newServerConnections; };
    services.editSites = [] { ++g_startRecord->siteListShown; };
    services.openSite = [](const CString& name) { g_startRecord->sitesOpened.push_back(name); };
    services.showNewDocumentDialog = [] { ++g_startRecord->newDocumentDialogs; };
    services.createExtensionDocument = [](const CString& name) {
      g_startRecord->extensionDocuments.push_back(name);
      return true;
    };
    main_ = new CMDIFrameWnd;
    ASSERT_TRUE(main_->LoadFrame(1));
    main_->SetWindowPos(nullptr, 0, 0, 1100, 900, SWP_NOZORDER | SWP_SHOWWINDOW);
    app_.m_pMainWnd = main_;
    // Selects the host view in the document area; the last test turns this off to reach the panel
    // mode.
    app_.singleWindowMode = TRUE;
  }

  // The controller is released first, while the main window, the services and the record are all
  // still there for its browser and host view to go down with. The services are then reset before
  // the record pointer is cleared, so no callback remains that would write through a null pointer.
  void TearDown() override {
    ReleaseStartPageOps();
    app_.m_pMainWnd = nullptr;
    if (main_) main_->DestroyWindow();
    PumpUntilIdle();
    GetStartPageServices() = StartPageServices();
    g_startRecord = nullptr;
    pl::SetDialogAutomation(nullptr);
    SetAutomatedTestRun(formerAutomated_);
    pl::AppProfile().SetRegistryKey(u"", u"");
    unsetenv("QUILLORY_REGISTRY_DIR");
    ConfigurationTest::TearDown();
  }

  // Uses EXPECT because a fatal ASSERT cannot be used in a function that returns a value. A failed
  // show is therefore reported, but the test goes on.
  StartPageOps& Shown() {
    StartPageOps* ops = GetStartPageOps();
    EXPECT_EQ(ops->ShowStartPage(), 1);
    return *ops;
  }
  // An address the welcome content follows: true when it was taken over.
  bool Follow(const char16_t* address) { return record_.handler && record_.handler(CString(address)); }

  dlgtest::TestResources resources_;
  CorvelApp app_;
  CMDIFrameWnd* main_ = nullptr;
  StartPageRecord record_;
  bool formerAutomated_ = false;
};

TEST_F(StartPageOpsTest, TheStartPageIsCentredInTheDocumentAreaOverTheUsersWelcomeCopy) {
  StartPageOps& ops = Shown();
  EXPECT_TRUE(ops.IsShown());
  // Only one kind is asked for, since PrepareBrowser requests the player only when welcome.swf
  // exists in the user's folder.
  EXPECT_EQ(record_.kindsAsked, std::vector<int>{kStartPagePageBrowser}) << "no movie was shipped";
  EXPECT_TRUE(std::filesystem::exists(scratch_ / "user/Content/CZWelcome/Vyrel/welcome.htm")) << "the user's copy";
  ASSERT_EQ(record_.navigations.size(), 1u);
  CString copy;
  PathToFileURL(CString(pl::FromNative(scratch_ / "user")) + u"\\Content\\CZWelcome\\Vyrel\\welcome.htm", copy);
  EXPECT_EQ(ops.WelcomePageURL(), copy);
  EXPECT_EQ(record_.navigations[0], copy);

  StartPageView* host = ops.HostView();
  ASSERT_NE(host, nullptr);
  CWnd* documents = CWnd::FromHandle(main_->m_hWndMDIClient);
  EXPECT_EQ(host->GetParent(), documents);
  EXPECT_EQ(host->GetDlgCtrlID(), static_cast<int>(kStartPageHostId));
  RECT area;
  documents->GetClientRect(&area);
  const RECT placed = dlgtest::ClientRectOf(host->m_hWnd);
  // The page is 650 by 500 at most and shrinks with a smaller area. In a document area 1090 wide
  // it would keep 650 and start at (1090 - 650) / 2 = 220.
  EXPECT_EQ(placed.right - placed.left, std::min<LONG>(650, area.right));
  EXPECT_EQ(placed.bottom - placed.top, std::min<LONG>(500, area.bottom));
  EXPECT_EQ(placed.left, (area.right - (placed.right - placed.left)) / 2);
  CWnd* view = ops.Browser()->View();
  EXPECT_EQ(view->GetParent(), host);
  EXPECT_EQ(view->GetDlgCtrlID(), static_cast<int>(kStartPageBrowserId));
  RECT fill;
  view->GetClientRect(&fill);
  EXPECT_EQ(fill.right, placed.right - placed.left);
  EXPECT_EQ(fill.bottom, placed.bottom - placed.top);

  // A smaller window lays out again and the page follows.
  main_->SetWindowPos(nullptr, 0, 0, 700, 600, SWP_NOMOVE | SWP_NOZORDER);
  main_->RecalcLayout();
  // Called by hand after the layout, the order the controller expects: it reads the document area
  // as it stands at that moment.
  ops.Reposition();
  documents->GetClientRect(&area);
  const RECT again = dlgtest::ClientRectOf(host->m_hWnd);
  EXPECT_EQ(again.left, (area.right - std::min<LONG>(650, area.right)) / 2);

  ops.HideStartPage();
  EXPECT_FALSE(ops.IsShown());
  EXPECT_FALSE(host->IsWindowVisible());
  EXPECT_EQ(record_.navigations.back(), CString()) << "the browser lets go of the page";
  EXPECT_EQ(ops.ShowStartPage(), 1);
  EXPECT_TRUE(host->IsWindowVisible());
  // Hiding leaves the browser's window alive, so the second show finds a view and returns early
  // from PrepareBrowser without asking for another.
  EXPECT_EQ(record_.kindsAsked.size(), 1u) << "one browser for the controller's life";
}

TEST_F(StartPageOpsTest, AShippedMovieAsksForThePlayerFirst) {
  // Written to the program's folder before the first show, because preparing the welcome folder is
  // what brings it to the user's folder, where PrepareBrowser looks. Only the file's existence
  // matters here, not its contents.
  std::ofstream(scratch_ / "program/Content/CZWelcome/Vyrel/welcome.swf") << "FWS";
  StartPageOps& ops = Shown();
  EXPECT_EQ(record_.kindsAsked, (std::vector<int>{kStartPagePlayerBrowser, kStartPagePageBrowser}));
  EXPECT_TRUE(ops.WelcomePageURL().Right(11) == u"welcome.htm") << "no player: the page plays";
}

// Covers two separate refusals. With the preference off, showing stops before a browser is asked
// for; with no makeBrowser, it stops in PrepareBrowser before a host view is made.
TEST_F(StartPageOpsTest, SwitchedOffOrWithoutWelcomeContentNothingShows) {
  pl::AppProfile().WriteProfileBool(u"General Preferences", u"Show Start Page", false);
  EXPECT_EQ(GetStartPageOps()->ShowStartPage(), 0);
  EXPECT_TRUE(record_.kindsAsked.empty());
  pl::AppProfile().WriteProfileBool(u"General Preferences", u"Show Start Page", true);
  GetStartPageServices().makeBrowser = nullptr;
  EXPECT_EQ(GetStartPageOps()->ShowStartPage(), 0);
  EXPECT_FALSE(GetStartPageOps()->IsShown());
}

TEST_F(StartPageOpsTest, DontShowAgainSwitchesOffOnlyForExactlyTrueAndTellsHowToRestore) {
  // The preference is on, as stored, whatever earlier tests left in the
  // program's preferences.
  pl::AppProfile().WriteProfileBool(u"General Preferences", u"Show Start Page", true);
  // The model is set as well as the profile because they are read separately: ShowStartPage asks
  // the profile, while DontShowAgain starts from the model's values.
  EditorPrefsValues on = GetPrefsModel().general;
  on.showStartPage = true;
  GetPrefsModel().AssignEditingPrefs(on, false);
  Shown();
  int shown = 0;
  std::u16string text;
  // Answers the how-to dialog with OK, without which DoModal would keep waiting. It also counts
  // the dialogs, so their absence can be checked too.
  pl::SetDialogAutomation([&](HWND dialog) {
    ++shown;
    char16_t buffer[512];
    ::GetDlgItemTextW(dialog, kOptionalMessageId, buffer, 512);
    text = buffer;
    ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  });
  // The address is taken over, but TRUE is not exactly true, so the preference is written as on
  // and no dialog appears.
  EXPECT_TRUE(Follow(u"qvinternal:dontshow=TRUE"));
  EXPECT_TRUE(GetPrefsModel().general.showStartPage);
  // The default passed is the opposite of the value expected, here and in the check after
  // switching off, so a missing entry cannot pass for a stored one.
  EXPECT_TRUE(pl::AppProfile().GetProfileBool(u"General Preferences", u"Show Start Page", false));
  EXPECT_EQ(shown, 0);
  EXPECT_TRUE(Follow(u"qvinternal:dontshow=true"));
  EXPECT_FALSE(GetPrefsModel().general.showStartPage);
  EXPECT_FALSE(pl::AppProfile().GetProfileBool(u"General Preferences", u"Show Start Page", true));
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(text, u"The start page will not be shown again when no page is open.") << "the how-to text";
  EXPECT_EQ(GetStartPageOps()->ShowStartPage(), 0) << "switched off";
  // A value other than true switches the page on again, and does so without a dialog.
  EXPECT_TRUE(Follow(u"qvinternal:dontshow=false"));
  EXPECT_TRUE(GetPrefsModel().general.showStartPage);
}

// Separates being taken over from being acted on. The javascript, mailto and plain path addresses
// return true, so the page's browser leaves them alone, yet none of them reaches the preview
// callback.
TEST_F(StartPageOpsTest, SiteAndBrowserLinksGoToTheirOwnersAndOnlyWebAddressesLeave) {
  Shown();
  const struct {
    const char16_t* address;
    bool taken;
  } cases[] = {
      {u"qvinternal:opensite=", true},
      {u"qvinternal:opensite=Our%20Site", true},
      {u"qvinternal:newsite", true},
      {u"qvinternal:newserverconn", true},
      {u"qvinternal:browse=javascript:alert(1)", true},
      {u"qvinternal:browse=mailto:someone@example.test", true},
      {u"qvinternal:browse=/usr/bin/xterm", true},
      {u"qvinternal:browse=https://example.test/news", true},
      {u"qvinternal:browse=file:///tmp/page.htm", true},
      {u"qvinternal:unknown", false},
      {u"http://example.test/", false},
  };
  for (const auto& c : cases) EXPECT_EQ(Follow(c.address), c.taken) << pl::ToUtf8(std::u16string_view(c.address));
  EXPECT_EQ(record_.siteListShown, 1) << "an empty name opens the site list";
  // The %20 arrives as a space, because the address is unescaped before the site name is cut from
  // it.
  EXPECT_EQ(record_.sitesOpened, std::vector<CString>{u"Our Site"});
  EXPECT_EQ(record_.newSites, 1);
  EXPECT_EQ(record_.newServerConnections, 1);
  EXPECT_EQ(record_.previews, (std::vector<CString>{u"https://example.test/news", u"file:///tmp/page.htm"}));
}

TEST_F(StartPageOpsTest, ASecondActionBeforeTheFirstRanIsDropped) {
  StartPageOps& ops = Shown();
  EXPECT_TRUE(Follow(u"qvinternal:newdocument=Fancy Extension Page"));
  EXPECT_TRUE(ops.ActionPosted());
  // Still true although the action is dropped: OnBeforeNavigate reports that it recognised the
  // address, not that the post succeeded. The pending argument below shows which one was kept.
  EXPECT_TRUE(Follow(u"qvinternal:opendocument=file:///tmp/other.htm"));
  EXPECT_EQ(ops.PendingArgument(), CString(u"Fancy Extension Page"));
  PumpUntilIdle();
  EXPECT_FALSE(ops.ActionPosted());
  EXPECT_TRUE(ops.PendingArgument().IsEmpty());
  // FindDocumentType does not know the name, so NewDocumentOfType hands it to the extension
  // callback instead of opening a blank page.
  EXPECT_EQ(record_.extensionDocuments, std::vector<CString>{u"Fancy Extension Page"}) << "not a document type";
  EXPECT_EQ(record_.newDocumentDialogs, 0);

  EXPECT_TRUE(Follow(u"qvinternal:newdocument:category=3"));
  PumpUntilIdle();
  EXPECT_EQ(record_.newDocumentDialogs, 1);
  EXPECT_EQ(GetPrefsModel().newDocument.lastCategory, 3);
  // Set by hand to a value other than zero, so that the reset made by the empty type can be seen.
  GetPrefsModel().newDocument.lastItem = 4;
  EXPECT_TRUE(Follow(u"qvinternal:newdocument="));
  PumpUntilIdle();
  EXPECT_EQ(record_.newDocumentDialogs, 2);
  EXPECT_EQ(GetPrefsModel().newDocument.lastCategory, 0) << "the selections are cleared";
  EXPECT_EQ(GetPrefsModel().newDocument.lastItem, 0);
}

// In the panel mode the browser's host would be the start panel. None is found here, so
// PrepareBrowser fails and hostView_ stays null, which makes PostAction refuse.
TEST_F(StartPageOpsTest, WithoutAHostViewActionsAreNotPosted) {
  app_.singleWindowMode = FALSE;
  StartPageOps* ops = GetStartPageOps();
  EXPECT_EQ(ops->ShowStartPage(), 0) << "no start panel in this program";
  EXPECT_EQ(ops->HostView(), nullptr);
  // The address alone is still recognised and returns true, so the check joins it with the posted
  // flag, which must stay false.
  EXPECT_FALSE(ops->OnBeforeNavigate(u"qvinternal:newdocument=HTML") && ops->ActionPosted());
  EXPECT_FALSE(ops->ActionPosted());
}

}  // namespace
