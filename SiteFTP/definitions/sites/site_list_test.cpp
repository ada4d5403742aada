/*
 * Runs the site list through its life against a scratch registry: loading, saving, naming,
 * searching, and what it asks of the rest of the program. The list is one object shared by the
 * whole process, so the fixture empties it before and after each test and puts the service slots
 * back afterwards. Slots are plain function pointers that cannot hold captures, which is why what
 * they record sits in static variables. A load has to come before a save, since a list that was
 * not read writes nothing. The last test stands outside the fixture and clears its own slot.
 */
#include "SiteFTP/definitions/site_list.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "SiteFTP/definitions/site_neighbours.h"
#include "SiteFTP/definitions/sites/scratch_registry_test_support.h"
#include "SiteFTP/definitions/sites/site_list_services.h"
#include "foundation/neighbours/app_neighbours.h"
#include "foundation/strings/string_tables.h"
#include "platform/afx/wnd.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/reg/profile.h"
#include "platform/res/resource_library.h"
#include "platform/shell/shell_folders.h"
#include "platform/win/input/input_state.h"
#include "platform/win/input/window_input.h"

namespace {

// The section for values of the list as a whole; each site has a numbered section of its own,
// named by SiteProfileSection.
const CString kSummary(u"Sites\\-Summary");

// Gives each test an empty list, an empty registry and the resource library for localized texts.
// Its helpers write and read the registry directly, so that a test can check what is stored
// without going through the list's own loading and saving.
class SiteList : public site_registry_testing::ScratchRegistry {
 protected:
  void SetUp() override {
    ScratchRegistry::SetUp();
    Reset();
    // The folder-name characters are a numbered text of the resource library.
    pl::InstallStringResourceLoader();
    // The resource handle outlives the test, so the earlier one is kept here for TearDown to put
    // back.
    previousResources_ = AfxGetResourceHandle();
    AfxSetResourceHandle(pl::LoadResourceLibrary((pl::GetConfigurationFolderPath() + u"CZResources.dll").c_str()));
  }
  // Undoes SetUp in reverse, with the scratch registry going last. Fresh service slots matter
  // because a lambda left in one would be called by later tests, and the administration launch is
  // switched off because it makes loading refuse.
  void TearDown() override {
    AfxSetResourceHandle(previousResources_);
    Reset();
    GetSiteListServices() = SiteListServices();
    SetAdministrationLaunch(false);
    ScratchRegistry::TearDown();
  }
  // Touches the list in memory and leaves the registry alone, so a test can save, reset and load
  // again to see what was really stored. The site window's fields are not covered; the test that
  // sets them puts them back itself.
  static void Reset() {
    CSites& sites = CSites::Get();
    sites.RemoveAll();
    sites.m_RecentSites.clear();
    sites.m_CurrentSite = -1;
    sites.m_CurrentServerConfiguration = 0;
    sites.m_SiteBarMode = 1;
    sites.m_HideDependentDialogOnGet = sites.m_HideDependentDialogOnPut = false;
    sites.m_DependentsAsked = false;
    sites.m_FirewallHost.Empty();
    sites.m_FirewallPort = 21;
  }
  // Writes the summary without any site sections. Loading goes by the count, so a count of 3 gives
  // three sites even when nothing is stored for them.
  static void StoreSummary(int count, int current, int configuration) {
    pl::AppProfile().WriteProfileInt(kSummary, u"Number of Sites", count);
    pl::AppProfile().WriteProfileInt(kSummary, u"Current Site", current);
    pl::AppProfile().WriteProfileInt(kSummary, u"Current Server Configuration", configuration);
  }
  // Returns the site as it sits in the list, not the local one that was moved from, so the caller
  // can go on setting fields on it.
  static CSiteInfo* AddNamed(const char16_t* name, const char16_t* root = u"") {
    CSiteInfo site;
    site.m_SiteName = name;
    site.m_LocalDirectory = root;
    return CSites::Get().Add(std::move(site));
  }
  // The default text tells a site that is not stored from one stored with an empty name.
  static CString StoredName(int index) {
    return pl::AppProfile().GetProfileString(SiteProfileSection(CString(u"Sites"), index), u"Site Name", u"<none>");
  }
  HINSTANCE previousResources_ = nullptr;

  // The default of -1 tells a missing summary from a stored count of zero.
  static int StoredCount() {
    return static_cast<int>(pl::AppProfile().GetProfileInt(kSummary, u"Number of Sites", -1));
  }
};

// The first load finds an empty registry and answers false. After that a stored current index is
// not taken up, whether it lies inside the three sites (2), beyond them (7) or is -1, and a stored
// server configuration does not bring a current site either.
TEST_F(SiteList, LoadingStartsWithoutACurrentSite) {
  CSites& sites = CSites::Get();
  EXPECT_FALSE(sites.LoadFromRegistry());
  EXPECT_EQ(sites.GetCount(), 0);
  EXPECT_EQ(sites.m_CurrentSite, -1);

  struct Case {
    int current;
    int configuration;
  };
  for (const Case& c : {Case{2, -1}, Case{-1, -1}, Case{-1, 1}, Case{7, -1}}) {
    SCOPED_TRACE(std::to_string(c.current) + "/" + std::to_string(c.configuration));
    Reset();
    StoreSummary(3, c.current, c.configuration);
    EXPECT_TRUE(sites.LoadFromRegistry());
    EXPECT_EQ(sites.GetCount(), 3);
    EXPECT_EQ(sites.m_CurrentSite, -1);
    EXPECT_EQ(sites.GetCurrentSite(), nullptr);
  }
}

TEST_F(SiteList, NothingIsReadOrWrittenOutOfTurn) {
  CSites& sites = CSites::Get();
  StoreSummary(2, -1, -1);
  pl::AppProfile().WriteProfileString(SiteProfileSection(CString(u"Sites"), 0), u"Site Name", u"Shop");
  // The whole registry is compared as text, so a write to any section would show, not just one to
  // the summary.
  const std::string before = RegistryFiles();
  // Saving before the list was read would overwrite the stored sites.
  AddNamed(u"Unsaved");
  sites.SaveToRegistry(0, false);
  EXPECT_EQ(RegistryFiles(), before);
  sites.RemoveAll();
  // An administration launch must refuse the load and also leave the list marked as not loaded.
  // The load after it then reads the stored name, which shows that the refusal used nothing up.
  SetAdministrationLaunch(true);
  EXPECT_FALSE(sites.LoadFromRegistry());
  EXPECT_EQ(sites.GetCount(), 0);
  EXPECT_FALSE(sites.IsLoaded());
  SetAdministrationLaunch(false);
  ASSERT_TRUE(sites.LoadFromRegistry());
  EXPECT_EQ(sites.GetAt(0)->m_SiteName, CString(u"Shop"));
}

TEST_F(SiteList, SavingWritesEverySiteButTemporaryOnesInOrder) {
  CSites& sites = CSites::Get();
  // Answers false because nothing is stored, yet it is needed: it counts as having read the list,
  // and without it the saves below would write nothing.
  ASSERT_FALSE(sites.LoadFromRegistry());
  AddNamed(u"First");
  AddNamed(u"Direct")->m_IsTemporary = true;
  AddNamed(u"Third");
  struct Case {
    int mode;
    bool onlyModified;
  };
  for (const Case& c : {Case{0, false}, Case{0, true}, Case{1, false}, Case{1, true}}) {
    SCOPED_TRACE(std::to_string(c.mode) + (c.onlyModified ? " only modified" : ""));
    WriteSiteProfileString(CString(u"Sites"), nullptr, CString());
    for (int i = 0; i < sites.GetCount(); ++i) sites.GetAt(i)->m_Modified = false;
    sites.GetAt(2)->m_Modified = true;
    sites.SaveToRegistry(c.mode, c.onlyModified);
    // Third is at index 2 in the list but is stored as number 1, because the temporary site takes
    // no number. Section 2 must therefore be absent, and the count is 2 for three sites in memory.
    EXPECT_EQ(StoredCount(), 2);
    EXPECT_EQ(StoredName(0), CString(u"First"));
    EXPECT_EQ(StoredName(1), CString(u"Third"));
    EXPECT_EQ(StoredName(2), CString(u"<none>"));
    EXPECT_FALSE(sites.GetAt(2)->m_Modified);
  }
  // Other modes write over what is there, the unmodified sites left.
  pl::AppProfile().WriteProfileString(SiteProfileSection(CString(u"Sites"), 0), u"Site Name", u"Kept");
  // The name Kept exists in the registry alone, while the list still says First. Its survival
  // shows that the unmodified site was passed over, and only Third was marked for writing.
  sites.GetAt(2)->m_Modified = true;
  sites.SaveToRegistry(2, true);
  EXPECT_EQ(StoredName(0), CString(u"Kept"));
  EXPECT_EQ(StoredName(1), CString(u"Third"));

  // Sealed credentials too come out the same when saved again.
  sites.GetAt(0)->m_RemoteAccess.m_Host = u"ftp.example.test";
  sites.GetAt(0)->m_RemoteAccess.m_Password = u"Pa55word";
  sites.GetAt(0)->m_NotificationPassword = u"N0tify";
  sites.SaveToRegistry(0, false);
  // Comparing the full text of two saves in a row catches a sealed password that comes out
  // differently each time, which a check of the decoded values would miss.
  const std::string once = RegistryFiles();
  sites.SaveToRegistry(0, false);
  EXPECT_EQ(RegistryFiles(), once);

  // And the list reads back as it was saved.
  sites.m_RecentSites = {u"Third", u"First"};
  sites.m_FirewallHost = u"gate.example.test";
  sites.m_SiteBarMode = 3;
  sites.SaveToRegistry(0, false);
  Reset();
  ASSERT_TRUE(sites.LoadFromRegistry());
  ASSERT_EQ(sites.GetCount(), 2);
  EXPECT_EQ(sites.GetAt(1)->m_SiteName, CString(u"Third"));
  EXPECT_EQ(sites.m_RecentSites, (std::vector<CString>{u"Third", u"First"}));
  EXPECT_EQ(sites.m_FirewallHost, CString(u"gate.example.test"));
  EXPECT_EQ(sites.m_SiteBarMode, 3);
  EXPECT_EQ(sites.GetAt(0)->m_RemoteAccess.m_Password, CString(u"Pa55word"));
  EXPECT_EQ(sites.GetAt(0)->m_NotificationPassword, CString(u"N0tify"));
  sites.SaveToRegistry(0, false);
  const std::string saved = RegistryFiles();
  EXPECT_NE(saved.find("dp1$"), std::string::npos);
  sites.SaveToRegistry(0, false);
  EXPECT_EQ(RegistryFiles(), saved);

  // Reading the list again, directly or after emptying it, repeats no
  // recent name.
  sites.RemoveAll();
  EXPECT_TRUE(sites.m_RecentSites.empty());
  ASSERT_TRUE(sites.LoadFromRegistry());
  ASSERT_TRUE(sites.LoadFromRegistry());
  EXPECT_EQ(sites.m_RecentSites, (std::vector<CString>{u"Third", u"First"}));
}

TEST_F(SiteList, NamesAndFoldersOfNewSites) {
  CSites& sites = CSites::Get();
  const CString unnamed(LookupLocalizedString(u"czsite/unnamed"));
  ASSERT_FALSE(unnamed.IsEmpty());
  // An empty name takes the localized text and is numbered from 1 at once. A given name is kept if
  // it is free and otherwise gets the first free number: with Shop and Shop 1 taken, Shop becomes
  // Shop 2. Case counts here, so shop is free beside Shop.
  EXPECT_EQ(sites.MakeUniqueSiteName(CString()), unnamed + u" 1");
  AddNamed(u"Shop");
  AddNamed(u"Shop 1");
  AddNamed((unnamed + u" 1").GetString());
  EXPECT_EQ(sites.MakeUniqueSiteName(CString()), unnamed + u" 2");
  EXPECT_EQ(sites.MakeUniqueSiteName(CString(u"Shop")), CString(u"Shop 2"));
  EXPECT_EQ(sites.MakeUniqueSiteName(CString(u"Blog")), CString(u"Blog"));
  EXPECT_EQ(sites.MakeUniqueSiteName(CString(u"shop")), CString(u"shop"));

  // A new site lives in the documents folder, its name made safe.
  const std::string documents = ScratchPath() + "/Documents";
  std::filesystem::create_directories(documents);
  setenv("XDG_DOCUMENTS_DIR", documents.c_str(), 1);
  // The colon and the slash each become an underscore while the space stays, giving Shop_ a_b. The
  // index is 3 because an unsorted new site goes after the three already added.
  const CString name(u"Shop: a/b");
  const int index = sites.NewSite(&name, false, false);
  ASSERT_EQ(index, 3);
  EXPECT_EQ(pl::ToUtf8(sites.GetAt(index)->m_LocalDirectory),
            pl::ToUtf8(CString(pl::FromNative(documents)) + u"\\Shop_ a_b\\"));
  EXPECT_EQ(sites.GetAt(index)->m_ServerObjectsVersion, 1);
  EXPECT_FALSE(sites.GetAt(index)->m_FileViewColumns.empty());

  // A root too long is cut to whole folders that fit.
  const std::string deep = documents + "/" + std::string(120, 'd') + "/" + std::string(120, 'e');
  setenv("XDG_DOCUMENTS_DIR", deep.c_str(), 1);
  const CString longName(std::u16string(40, u'n').c_str());
  const CSiteInfo* cut = sites.GetAt(sites.NewSite(&longName, false, false));
  EXPECT_LE(cut->m_LocalDirectory.GetLength(), 254);
  EXPECT_EQ(cut->m_LocalDirectory.Right(1), CString(u"\\"));

  // Sorted: before the first name that sorts after it.
  const CString middle(u"Pages");
  // Pages sorts before Shop, the name at index 0, so it goes in at the very front.
  EXPECT_EQ(sites.NewSite(&middle, false, true), 0);
  // The last folder is replaced by the new name whether or not it was called after the old site:
  // both Shop and old turn into Blog.
  EXPECT_EQ(CSites::MakeSiblingLocalFolder(CString(u"Z:\\w\\Shop\\"), CString(u"Shop"), CString(u"Blog")),
            CString(u"Z:\\w\\Blog\\"));
  EXPECT_EQ(CSites::MakeSiblingLocalFolder(CString(u"Z:\\w\\old\\"), CString(u"Shop"), CString(u"Blog")),
            CString(u"Z:\\w\\Blog\\"));
}

TEST_F(SiteList, FindingSitesAndKeepingTheRecentList) {
  CSites& sites = CSites::Get();
  AddNamed(u"Outer", u"Z:\\w\\site\\");
  AddNamed(u"Inner", u"Z:\\w\\site\\blog\\");
  AddNamed(u"Other", u"Z:\\w\\other\\");
  int count = 0;
  // The file lies under the roots of Outer and Inner, so the count is 2, and the answer is Inner,
  // whose root is the longer. The different case of the drive and folder does not matter.
  EXPECT_EQ(sites.FindSiteIndexByLocalPath(CString(u"z:\\W\\site\\blog\\a.htm"), &count), 1);
  EXPECT_EQ(count, 2);
  // The current site takes no part in the search. With Inner current, the same file is found in
  // Outer and the count drops to 1.
  sites.m_CurrentSite = 1;
  EXPECT_EQ(sites.FindSiteIndexByLocalPath(CString(u"Z:\\w\\site\\blog\\a.htm"), &count), 0);
  EXPECT_EQ(count, 1);
  sites.m_CurrentSite = -1;
  EXPECT_EQ(sites.FindSiteIndexByLocalPath(CString(u"Z:\\elsewhere\\a.htm"), &count), -1);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(sites.FindSiteByName(CString(u"inner")), sites.GetAt(1));
  CString name(u"none");
  // The root may be given as a file URL with a bar for the drive's colon; it still matches the
  // stored Z: path.
  sites.FindSiteNameByLocalRoot(CString(u"file:///Z|/w/other/"), name);
  EXPECT_EQ(name, CString(u"Other"));

  sites.GetAt(2)->m_AdminServerId = u"srv";
  sites.GetAt(2)->m_AdminServerSiteId = u"7";
  EXPECT_EQ(sites.FindSiteByAdminServer(CString(u"srv"), CString(u"7")), sites.GetAt(2));
  // Server ids are matched with their case, unlike site names above. Empty ids find nothing,
  // although the first two sites were never given any.
  EXPECT_EQ(sites.FindSiteByAdminServer(CString(u"SRV"), CString(u"7")), nullptr);
  EXPECT_EQ(sites.FindSiteByAdminServer(CString(), CString()), nullptr);

  sites.m_RecentSites = {u"Inner", u"Outer"};
  // The caller receives ownership of the removed site, and its name leaves the recent list with
  // it. RemoveSite, which the sort by name uses, keeps that name.
  std::unique_ptr<CSiteInfo> removed = sites.RemoveAt(1);
  ASSERT_NE(removed, nullptr);
  EXPECT_EQ(removed->m_SiteName, CString(u"Inner"));
  EXPECT_EQ(sites.m_RecentSites, std::vector<CString>{u"Outer"});
  EXPECT_TRUE(sites.RenameRecentSite(CString(u"Outer"), CString(u"Main")));
  EXPECT_FALSE(sites.RenameRecentSite(CString(u"Gone"), CString(u"x")));
  EXPECT_EQ(sites.m_RecentSites, std::vector<CString>{u"Main"});
}

TEST_F(SiteList, TheDependentFilesQuestionAndTheSiteBarModes) {
  CSites& sites = CSites::Get();
  static int asked = 0;
  GetSiteListServices().askDependentFiles = [](bool, bool& hide) {
    ++asked;
    hide = true;
    return 1;
  };
  struct Case {
    bool hidden;
    std::vector<int> keysDown;
    int questions;
  };
  // A hidden question stays hidden unless Alt is held alone; Shift or Ctrl beside it cancels that.
  // Where nothing is asked the call still answers true, and m_GetDependents keeps its value, false
  // here.
  const Case cases[] = {
      {false, {}, 1},
      {true, {}, 0},
      {true, {VK_MENU}, 1},
      {true, {VK_MENU, VK_SHIFT}, 0},
      {true, {VK_MENU, VK_CONTROL}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(&c - cases);
    asked = 0;
    sites.m_HideDependentDialogOnGet = c.hidden;
    sites.m_GetDependents = false;
    for (int key : c.keysDown) pl::NoteKey(key, true);
    // Opens a new operation, within which the question comes up at most once. The second of the
    // two calls below must answer without asking, so the count is 1 and not 2.
    sites.BeginOperation();
    EXPECT_TRUE(sites.AskDependentFiles(true));
    EXPECT_TRUE(sites.AskDependentFiles(true));
    // The keys are let go before the checks, or they would still count as held in the next case.
    for (int key : c.keysDown) pl::NoteKey(key, false);
    EXPECT_EQ(asked, c.questions);
    EXPECT_EQ(sites.m_GetDependents, c.questions == 1);
  }
  // The registry stores whether to show the question and the member whether to hide it, so a
  // ticked check box is written as FALSE.
  EXPECT_EQ(pl::AppProfile().GetProfileString(kSitePreferencesSection, u"Show Dependent File Dialog On Get/Check Out",
                                              u"<none>"),
            CString(u"FALSE"));

  struct Toggle {
    int from;
    int to;
    bool answer;
  };
  // Mode 2 goes to 3, and modes 1 and 3 go to 2. The answer is whether the bar is in mode 2
  // afterwards.
  for (const Toggle& t : {Toggle{2, 3, false}, Toggle{1, 2, true}, Toggle{3, 2, true}}) {
    sites.m_SiteBarMode = t.from;
    EXPECT_EQ(sites.ToggleSiteBarMode2(), t.answer);
    EXPECT_EQ(sites.m_SiteBarMode, t.to);
  }
}

TEST_F(SiteList, ReadersDuringAnUpdateNeverShareAStamp) {
  CSites& sites = CSites::Get();
  const int quiet = sites.GetChangeCount();
  EXPECT_EQ(sites.GetChangeCount(), quiet);
  // While an update is open, every read gives a new stamp, so nothing cached from a half-changed
  // list can match later. Once the update ends the stamp holds still until the next change, such
  // as an added site.
  sites.BeginListUpdate();
  const int first = sites.GetChangeCount();
  EXPECT_NE(first, quiet);
  EXPECT_NE(sites.GetChangeCount(), first);
  sites.EndListUpdate();
  const int after = sites.GetChangeCount();
  EXPECT_EQ(sites.GetChangeCount(), after);
  AddNamed(u"Shop");
  EXPECT_NE(sites.GetChangeCount(), after);
}

TEST_F(SiteList, OlderProgramWideCheckInSettingsMoveToEverySite) {
  struct Case {
    const char16_t* enable;
    const char16_t* onOpen;
    bool forced;
  };
  const Case cases[] = {
      {u"TRUE", u"FALSE", true},
      {u"false", u"FALSE", true},
      {u"FALSE", u"TRUE", false},
  };
  CSites& sites = CSites::Get();
  for (const Case& c : cases) {
    SCOPED_TRACE(&c - cases);
    Reset();
    StoreSummary(1, -1, -1);
    const CString section = SiteProfileSection(CString(u"Sites"), 0);
    // The site's own values are off and on, the opposite of the first case's TRUE and FALSE, so a
    // takeover shows in both fields.
    pl::AppProfile().WriteProfileInt(section, u"Enable Check In/Check Out", 0);
    pl::AppProfile().WriteProfileInt(section, u"Check Out When Opening Files", 1);
    pl::AppProfile().WriteProfileString(kSitePreferencesSection, u"Enable Check In/Check Out", c.enable);
    pl::AppProfile().WriteProfileString(kSitePreferencesSection, u"Check Out When Opening Files", c.onOpen);
    ASSERT_TRUE(sites.LoadFromRegistry());
    const CRemoteAccess& access = sites.GetAt(0)->m_RemoteAccess;
    // The text is compared exactly. TRUE moves to the site, which goes from off and on to on and
    // off; lower-case false also counts as a value to move and gives off and off; FALSE leaves the
    // site's own off and on. The program-wide entry is gone in all three cases, so the move
    // happens once.
    EXPECT_EQ(access.m_EnableCheckInOut, c.forced && CString(c.enable) == u"TRUE");
    EXPECT_EQ(access.m_CheckOutOnOpen, c.forced ? CString(c.onOpen) == u"TRUE" : true);
    EXPECT_EQ(pl::AppProfile().GetProfileString(kSitePreferencesSection, u"Enable Check In/Check Out", u"<none>"),
              CString(u"<none>"));
  }
}

TEST_F(SiteList, TheSiteWindowAndTheNeighboursAreToldWhatTheyNeed) {
  gdi::EnsureGuiApplication();
  CSites& sites = CSites::Get();
  static std::vector<std::string> told;
  told.clear();
  static bool busy = false;
  static bool refuses = false;
  SiteListServices& services = GetSiteListServices();
  services.siteWindowBusy = [] { return busy; };
  services.cancelSiteWindowConnect = [] { told.push_back("cancel connect"); };
  // A refusal applies to beginning an operation; ending one is always accepted.
  services.setSiteWindowOperation = [](bool on) {
    told.push_back(on ? "begin" : "end");
    return !(on && refuses);
  };
  services.closeSiteWindowLater = [] { told.push_back("close later"); };
  services.refreshDocuments = [] { told.push_back("documents"); };
  services.refreshTemplateLists = [] { told.push_back("templates"); };
  services.resetSiteMapView = [] { told.push_back("site map"); };
  services.refreshSitePanel = [](bool none) { told.push_back(none ? "panel without current" : "panel"); };

  // Without a site window the program may close at once.
  EXPECT_TRUE(sites.CloseSiteWindowForExit());
  EXPECT_TRUE(sites.m_SiteWindowClosed);
  EXPECT_TRUE(sites.IsSiteWindowHidden());

  WNDCLASSW windowClass = {};
  windowClass.lpfnWndProc = &DefWindowProcW;
  windowClass.lpszClassName = u"SiteListTestWindow";
  RegisterClassW(&windowClass);
  CWnd frame;
  frame.Attach(::CreateWindowExW(0, u"SiteListTestWindow", u"sites", WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr,
                                 nullptr, nullptr));
  sites.m_pSiteFrame = &frame;
  sites.m_SiteWindowClosed = false;
  EXPECT_TRUE(sites.IsSiteWindowShown());
  EXPECT_FALSE(sites.IsSiteWindowHidden());
  sites.OnSitesChanged(true);
  // The record has not been cleared since the test began, so this exact list also shows that
  // closing without a site window called none of the slots.
  EXPECT_EQ(told, (std::vector<std::string>{"documents", "templates", "site map", "panel without current"}));

  struct Case {
    bool busy;
    bool refuses;
    bool answer;
    std::vector<std::string> told;
  };
  // A connect in progress is asked to stop, and the window stays open for another try. A window
  // that refuses to begin an operation is marked to close later and already counts as closed,
  // though the program must wait. Otherwise the operation is begun and ended again, and the
  // program may close.
  const Case cases[] = {
      {true, false, false, {"cancel connect"}},
      {false, true, false, {"begin", "close later"}},
      {false, false, true, {"begin", "end"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(&c - cases);
    told.clear();
    busy = c.busy;
    refuses = c.refuses;
    // Opened again for each case, since the one before may have left it closed.
    sites.m_SiteWindowClosed = false;
    EXPECT_EQ(sites.CloseSiteWindowForExit(), c.answer);
    EXPECT_EQ(told, c.told);
    EXPECT_EQ(sites.m_SiteWindowClosed, !c.busy);
  }
  // A closed window counts as hidden, and the panel is left alone.
  EXPECT_TRUE(sites.IsSiteWindowHidden());
  EXPECT_FALSE(sites.IsSiteWindowShown());
  // The last case left the window closed, so the site map is passed over as well as the panel,
  // while documents and template lists are still told.
  told.clear();
  sites.OnSitesChanged(false);
  EXPECT_EQ(told, (std::vector<std::string>{"documents", "templates"}));
  // The list holds a bare pointer to a frame on this test's stack, so it is cleared before the
  // frame goes.
  sites.m_pSiteFrame = nullptr;
  sites.m_SiteWindowClosed = false;
  ::DestroyWindow(frame.Detach());
}

TEST_F(SiteList, StartUpHousekeepingMovesOlderSitesAndDropsOldTemporaryFolders) {
  CSites& sites = CSites::Get();
  CSiteInfo* tutorial = AddNamed(u"Tutorial", u"Z:\\Quillory 2\\tutorial\\");
  tutorial->m_RemoteAccess.m_RemoteDirectory = u"/x/Configuration/Content/Tutorial/site/";
  CSiteInfo* kept = AddNamed(u"Shop", u"Z:\\Docs\\Quillory 2\\Shop\\");
  kept->m_UserAlias = u"ann";
  sites.m_RecentSites = {u"Tutorial", u"Shop"};
  // The tutorial site is dropped together with its recent name. Shop stays: the 2 in its root's
  // folder name becomes 3, and its user alias is taken over as the full name.
  sites.MigrateFromPreviousVersion(false);
  ASSERT_EQ(sites.GetCount(), 1);
  EXPECT_EQ(sites.GetAt(0)->m_LocalDirectory, CString(u"Z:\\Docs\\Quillory 3\\Shop\\"));
  EXPECT_EQ(sites.GetAt(0)->m_FullName, CString(u"ann"));
  EXPECT_EQ(sites.m_RecentSites, std::vector<CString>{u"Shop"});

  const std::filesystem::path data = std::filesystem::path(ScratchPath()) / "data" / "Quillory";
  // The old caches lie in a Sites folder beside the user data folder, not inside it. Those named
  // Local with a number must go even though they hold a subfolder, and Site1 must stay.
  const std::filesystem::path siteFolders = data.parent_path() / "Sites";
  for (const char* name : {"Local1", "Local22", "Site1"}) std::filesystem::create_directories(siteFolders / name / "x");
  static CString dataFolder;
  dataFolder = CString(pl::FromNative(data.string())) + u"\\";
  GetAppNeighbours().getUserDataFolder = [](CString& folder) {
    folder = dataFolder;
    return true;
  };
  EXPECT_TRUE(sites.DeleteOldLocalCaches());
  // Cleared by hand because TearDown puts back the site list's own slots and not the neighbours'.
  GetAppNeighbours().getUserDataFolder = nullptr;
  EXPECT_FALSE(std::filesystem::exists(siteFolders / "Local1"));
  EXPECT_FALSE(std::filesystem::exists(siteFolders / "Local22"));
  EXPECT_TRUE(std::filesystem::exists(siteFolders / "Site1"));
}

TEST_F(SiteList, AnImportThatReadsNoSiteLeavesTheListAsItWas) {
  CSites& sites = CSites::Get();
  static int shown = -1;
  GetSiteListServices().showSite = [](int index) { shown = index; };
  const std::string file = ScratchPath() + "/broken.ste";
  // The closing tag does not match the opening one, so no site can be read. The index recorded by
  // the slot must stay at -1, which shows that the site window was not sent to a site that was
  // never added.
  std::ofstream(file) << "<site></nothing>";
  const int before = sites.GetCount();
  EXPECT_FALSE(sites.ImportSiteDefinition(CString(pl::FromNative(file))));
  EXPECT_EQ(sites.GetCount(), before);
  EXPECT_EQ(shown, -1);

  AddNamed(u"Shop")->m_RootURL = u"http://shop.example.test/";
  // Without a role page the site's root address is the home page; once the slot gives a page, that
  // one wins. An index past the end gives an empty text even with the slot installed.
  EXPECT_EQ(sites.GetSiteHomePage(0), CString(u"http://shop.example.test/"));
  GetSiteListServices().roleHomePage = [](CSiteInfo&) { return CString(u"http://shop.example.test/editors.htm"); };
  EXPECT_EQ(sites.GetSiteHomePage(0), CString(u"http://shop.example.test/editors.htm"));
  EXPECT_TRUE(sites.GetSiteHomePage(5).IsEmpty());
}

}  // namespace

// Checks that both dependents flags are off while the file is being put and on again afterwards.
// The slot reads them at the moment of the call, the only time the change can be seen, and its
// record starts as true so that a put that never happened fails the test.
TEST(SiteListTransfer, TheDocumentGoesUpWithoutItsDependentsWhichAreThenKeptAgain) {
  CSites& sites = CSites::Get();
  static CString putPath;
  static bool dependentsDuringPut = true;
  GetSiteListServices().transferDocument = [](const CString& path) {
    putPath = path;
    dependentsDuringPut = CSites::Get().m_PutDependents || CSites::Get().m_GetDependents;
    return 0;
  };
  sites.m_PutDependents = true;
  sites.m_GetDependents = true;
  sites.TransferWithoutDependents(CString(u"C:\\site\\page.htm"));
  EXPECT_EQ(putPath, CString(u"C:\\site\\page.htm"));
  EXPECT_FALSE(dependentsDuringPut);
  EXPECT_TRUE(sites.m_PutDependents);
  EXPECT_TRUE(sites.m_GetDependents);
  sites.m_PutDependents = false;
  GetSiteListServices().transferDocument = nullptr;
}
