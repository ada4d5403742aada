// The site object's table, the site window's panes and layout, the sites
// and their roots, the selection and the site settings, over real site
// definitions and a real site window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/files/file_url_paths.h"
#include "platform/afx/win_app.h"
#include "platform/fs/native_path.h"
#include "platform/reg/profile.h"
#include "platform/win/system/message_box.h"
#include "script/api/sites/site_main_frame_neighbours.h"
#include "script/api/sites/site_object_test_fixture.h"
#include "script/api/view_test_fixture.h"
#include "script/runtime/script_messages.h"
#include "shell/controls/panels/floater_container.h"
#include "shell/controls/panels/layout/container_state.h"

namespace site_object_test {
namespace {

// Supplies an application object and undoes the process-wide state these tests change, so that no
// test depends on which one ran before it.
class SitePaneNativesTest : public SiteObjectTest {
 protected:
  void TearDown() override {
    // The main window may still point at the fixture's site frame, so it is cleared before the
    // base class tears down.
    AfxGetThread()->m_pMainWnd = nullptr;
    GetWorkflowNeighbours() = WorkflowNeighbours{};
    pl::MapDrive(u'C', "");
    SiteObjectTest::TearDown();
  }

  // Builds the expected text with the program's own formatter, so the tests check which message
  // appears and not its wording.
  std::string WrongCount(const char* name) { return api_test::Utf8(FormatScriptMessage(kMsgWrongArgumentCount, name)); }

  // Constructing the application object gives AfxGetThread a thread to return, which TearDown and
  // the frontmost test dereference.
  CWinApp app_;
};

TEST_F(SitePaneNativesTest, TheClassListsItsFunctionsInTableOrder) {
  // Own property names come back in the order they were defined, so a few positions are enough to
  // reveal a row that was moved, added or dropped. Index 131 is the last of the 132 functions.
  EXPECT_EQ(Run(u"var p = Object.getPrototypeOf(site);"
                u" var names = Object.getOwnPropertyNames(p).filter(function (n) { return typeof p[n] == 'function'"
                u" && n != 'constructor'; });"
                u" [names.length, names[0], names[20], names[86], names[131], site instanceof Site].join()"),
            "132,setAsHomePage,getIsServerSite,locateInSite,deployFilesToTestingServerBin,true");
  // The length property comes from the number in each table row.
  EXPECT_EQ(Run(u"[site.getIsServerSite.length, site.browseDocument.length, site.setPermissions.length,"
                u" site.canCheckOut.length, site.get.length, site.refresh.length].join()"),
            "1,1,2,1,0,1");
  // Joining turns undefined and null into empty text, so "false,," is one false followed by two
  // calls without a value.
  EXPECT_EQ(Run(u"[site.showTestingServerBinDeployDialog(), site.getNeedToDeployTestingServerBin(),"
                u" site.deployFilesToTestingServerBin()].join()"),
            "false,,");
}

// A single running scenario: each block starts from the window state the previous one left, so the
// order of the steps matters.
TEST_F(SitePaneNativesTest, PanesAndLayoutOfTheSiteWindow) {
  // Without the site window.
  EXPECT_EQ(Run(u"[site.getFocus(), site.setFocus('local'), site.isExpanded(), site.expand(), site.getRemoteRoot(),"
                u" site.isSiteMode(), site.windowIsFrontmost(), site.isActionPending()].join('|')"),
            "||false|false||false|false|false");
  // Commands without a window must not raise an error, and must send nothing either.
  Run(u"site.showMapOnly(); site.showExpandedView()");
  EXPECT_TRUE(window_->calls.empty());
  window_->links = true;
  EXPECT_EQ(Run(u"site.getLinkVisibility()"), "true") << "the site map is asked without a window";
  window_->links = false;

  OpenSiteWindow();
  window_->focus = SiteViewFocus::kSiteMap;
  EXPECT_EQ(Run(u"site.getFocus()"), "site map");
  window_->focus = SiteViewFocus::kLocal;
  // Pane names are matched without regard to case.
  Run(u"site.setFocus('SITE MAP')");
  EXPECT_EQ(window_->focus, SiteViewFocus::kSiteMap);
  // The second argument false marks a script that is expected to fail; here "map" is no pane name.
  Run(u"site.setFocus('map')", false);
  Run(u"site.setFocus('Remote')");
  EXPECT_EQ(Run(u"site.getFocus()"), "remote");
  // The name is valid this time, but a window without a site map cannot activate that pane, so the
  // call fails all the same.
  window_->hasSiteMap = false;
  Run(u"site.setFocus('site map')", false);
  window_->focus = SiteViewFocus::kNone;
  EXPECT_EQ(Run(u"site.getFocus()"), "none");

  EXPECT_EQ(Run(u"[site.isExpanded(), site.canShowExpandedView()].join()"), "false,false");
  Run(u"site.showExpandedView()");
  EXPECT_EQ(Run(u"[site.isExpanded(), site.canShowExpandedView()].join()"), "true,true");
  // The window is already expanded, so this call must not send the toggle again.
  Run(u"site.showExpandedView()");
  EXPECT_EQ(Run(u"site.expand()"), "false") << "the toggle docks it again";
  Run(u"site.showMapOnly(); site.showMapAndFiles()");
  // Three expansion calls leave only two toggles: the first showExpandedView and expand each send
  // 20410, and the repeated showExpandedView sends none. The two map commands follow as 7121 and
  // 7120.
  EXPECT_EQ(window_->calls, (std::vector<std::string>{"bar 20410", "bar 20410", "bar 7121", "bar 7120"}));

  window_->remoteRoot = u"/htdocs/shop/";
  window_->pending = true;
  EXPECT_EQ(Run(u"[site.getRemoteRoot(), site.isActionPending(), site.isSiteMode()].join()"),
            "/htdocs/shop/,true,true");
  // Mode 1 is the one value that means the panel shows no site.
  window_->floaterMode = 1;
  EXPECT_EQ(Run(u"site.isSiteMode()"), "false");
  AfxGetThread()->m_pMainWnd = &siteFrame_;
  EXPECT_EQ(Run(u"site.windowIsFrontmost()"), "true");

  // The map's links toggle only when they differ, and only with a map.
  window_->calls.clear();
  // The site map was switched off further up and is still missing, so even a differing value sends
  // nothing.
  Run(u"site.setLinkVisibility(true); site.setLinkVisibility(true)");
  EXPECT_TRUE(window_->calls.empty()) << "no site map";
  window_->hasSiteMap = true;
  Run(u"site.setLinkVisibility(true); site.setLinkVisibility(true)");
  EXPECT_EQ(Run(u"site.getLinkVisibility()"), "true");
  // Only the first of the two calls toggles; the second finds the links already visible.
  EXPECT_EQ(window_->calls, std::vector<std::string>{"toggle links"});

  // Static, because the slot is a plain function pointer: the lambda may not capture, and can name
  // only a variable with static storage.
  static api_test::AddressWorkspace workspace;
  workspace.url = u"http://shop.test/drafts/page.htm";
  GetWorkflowNeighbours().activeWorkspace = [] { return static_cast<IScriptWorkspace*>(&workspace); };
  EXPECT_EQ(Run(u"site.getRemoteURL()"), "http://shop.test/drafts/page.htm");
  // With no way to reach a workspace the address is empty, not an error.
  GetWorkflowNeighbours().activeWorkspace = nullptr;
  EXPECT_EQ(Run(u"site.getRemoteURL()"), "");
}

TEST_F(SitePaneNativesTest, SitesTheirNamesRootsAndQuestions) {
  // With no sites defined, both current indexes lead to no site and give empty names.
  EXPECT_EQ(Run(u"[site.getCurrentSite(), site.getCurrentServerSite(), site.getSites().length].join('|')"), "||0");
  const std::string native = scratch_ / "drive-c";
  std::filesystem::create_directories(native + "/Web/Site");
  // Drive C is mapped to a scratch folder, so the tests can use Windows paths without touching a
  // real drive.
  pl::MapDrive(u'C', native);
  CSiteInfo* shop = AddSite(u"Shop", u"C:\\Web\\Site\\");
  shop->m_HomePage = u"http://Shop.test/home.htm";
  CSiteInfo* server = AddSite(u"Srv", Folder("srv"), kAccessFTP);
  server->m_ServerConfiguration = true;
  // The local site is listed by its bare name and the FTP site with its scheme in front.
  EXPECT_EQ(Run(u"site.getSites().join()"), "Shop,ftp://Srv");
  // The two indexes are set crosswise, so reading the wrong member would swap the names in the
  // result.
  CSites::Get().m_CurrentSite = 1;
  CSites::Get().m_CurrentServerConfiguration = 0;
  EXPECT_EQ(Run(u"[site.getCurrentSite(), site.getCurrentServerSite()].join()"), "Srv,Shop");
  // Only two sites exist, so index 5 is out of range and must give an empty name. It stays in
  // place for the editColumns check near the end.
  CSites::Get().m_CurrentSite = 5;
  EXPECT_EQ(Run(u"site.getCurrentSite()"), "");

  // Site names are found without regard to case, and an unknown one gives an empty address.
  EXPECT_EQ(Run(u"[site.getLocalRootURL('shop'), site.getLocalRootURL('none')].join()"), "file:///C|/Web/Site/,");
  // The first address holds an encoded space and lies under the Shop root; the second is on the
  // same drive but outside it.
  EXPECT_EQ(Run(u"[site.getSiteForURL('file:///C|/Web/Site/a%20b.htm'), site.getSiteForURL('file:///C|/x.htm')]"
                u".join()"),
            "Shop,");
  EXPECT_EQ(Run(u"[site.getHomePage('SHOP'), site.getHomePage(), site.getHomePage('none')].join('|')"),
            "http://Shop.test/home.htm||");
  // Only the part after the last slash counts: "folder/Srv" finds the server site, while "Srv/"
  // leaves an empty name and answers false.
  EXPECT_EQ(Run(u"[site.getIsServerSite('folder/Srv'), site.getIsServerSite('Srv'), site.getIsServerSite('Shop'),"
                u" site.getIsServerSite(''), site.getIsServerSite('Srv/')].join()"),
            "true,true,false,false,false");
  EXPECT_EQ(Run(u"site.getLocalPathToFiles()"), "") << "the running page is in no site";
  // The root ends in a backslash, like the other local roots here, and the answer must return it
  // unchanged.
  const CString pageRoot = CString(pl::FromNative(scratch_ / "site")) + u"\\";
  AddSite(u"Pages", pageRoot);
  EXPECT_EQ(Run(u"site.getLocalPathToFiles()"), api_test::Utf8(pageRoot));

  // The site list's current site does not change; a hidden site window
  // brings up the panel when the text names a site's server.
  Run(u"site.setCurrentSite('Srv')");
  EXPECT_TRUE(window_->calls.empty()) << "a name is no server display text";
  Run(u"site.setCurrentSite('ftp://Srv')");
  EXPECT_EQ(window_->calls, std::vector<std::string>{"show panel 0"});
  OpenSiteWindow();
  Run(u"site.setCurrentSite('ftp://Srv')");
  // The window is showing now, so the same call adds nothing and the count stays at one.
  EXPECT_EQ(window_->calls.size(), 1u);

  // Templates need a current site: the user is asked to define one.
  pl::ScriptedMessageBoxes boxes;
  boxes.Answer(IDNO);
  EXPECT_EQ(Run(u"site.tryDefineOrEditSite('TEMPLATES')"), "true");
  EXPECT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(Run(u"site.tryDefineOrEditSite('set as home page')"), "false");
  // The count is still one, so the second operation gave its false without asking the user.
  EXPECT_EQ(boxes.Shown().size(), 1u);
  // An unknown operation name fails the script instead of answering false.
  Run(u"site.tryDefineOrEditSite('publish')", false);

  EXPECT_EQ(Run(u"[site.exportSite('nobody'), site.importSite('file:///Z|/no/such.ste')].join()"), "false,false");
  // The window is open, so both calls reach it: no argument means FTP first and is logged as 1,
  // "RDS" as 0.
  Run(u"site.configureServerNew(); site.configureServerNew('RDS')");
  // The current site is still index 5, which names no site, so the call fails and nothing is
  // logged.
  Run(u"site.editColumns()", false);
  CSites::Get().m_CurrentSite = 0;
  Run(u"site.editColumns()");
  // The last entry lists the EditSites arguments in order: two false flags as 00, then -1, page 5,
  // site 0 and a final true.
  EXPECT_EQ(window_->calls,
            (std::vector<std::string>{"show panel 0", "new server 1", "new server 0", "edit sites 00 -1 5 0 1"}));
}

TEST_F(SitePaneNativesTest, SelectionPermissionsAndTheCurrentSitesFixedAnswers) {
  OpenSiteWindow();
  const CString local = CString(pl::FromNative(scratch_ / "site")) + u"\\a.htm";
  // One local path and one remote address, to show which of them each native converts.
  window_->selection = {local, CString(u"ftp://host/b.htm")};
  CString localURL;
  PathToFileURL(local.GetString(), localURL);
  // The local path comes back as a file URL and the FTP address unchanged. The remote selection
  // below returns both as they are.
  EXPECT_EQ(Run(u"site.getSelection().join()"), api_test::Utf8(localURL) + ",ftp://host/b.htm");
  // Another pane than the remote one: the native fails.
  Run(u"site.getRemoteSelection()", false);
  window_->focus = SiteViewFocus::kRemote;
  EXPECT_EQ(Run(u"site.getRemoteSelection().join()"), api_test::Utf8(local) + ",ftp://host/b.htm");

  Run(CString(u"site.setSelection(['") + localURL + u"', '', 'file:///Z|/a%20folder/'])");
  // The empty entry is dropped, the encoded space is decoded, and the folder loses its trailing
  // slash.
  EXPECT_EQ(window_->selected, (std::vector<CString>{local, CString(u"Z:\\a folder")}));
  EXPECT_TRUE(window_->calls.empty()) << "the site window shows";
  siteFrame_.ShowWindow(SW_HIDE);
  // An empty selection still brings up the panel when the site window is hidden.
  Run(u"site.setSelection([])");
  EXPECT_EQ(window_->calls, std::vector<std::string>{"show panel 1"});

  EXPECT_NE(Run(u"site.getPermissions()", false).find(WrongCount("getPermissions")), std::string::npos);
  EXPECT_NE(Run(u"site.setPermissions('a')", false).find(WrongCount("setPermissions")), std::string::npos);
  // The remote pane has the focus here, and these addresses are refused there with a script
  // failure.
  Run(u"site.getPermissions('file:///Z|/a.htm')", false);
  Run(u"site.getPermissions('')", false);
  Run(u"site.setPermissions('', '644')", false);
  EXPECT_EQ(Run(u"site.getPermissions('SITE')"), "755");
  window_->focus = SiteViewFocus::kLocal;
  // With the local pane focused, permission calls answer 0 instead of failing, even for the file
  // address refused above.
  EXPECT_EQ(Run(u"site.getPermissions('site')"), "0");
  EXPECT_EQ(Run(u"site.setPermissions('file:///Z|/a.htm', '644')"), "0");

  // Joined with bars, undefined, null and empty text look alike, so a blank column shows only that
  // no visible value came back.
  EXPECT_EQ(Run(u"[site.uncloakAll(), site.setCloakingEnabled(true), site.getCloakingEnabled(),"
                u" site.showCloakingSettings(), site.selectCheckedOutFiles(), site.canSelectCheckedOutFiles(),"
                u" site.doRevertFileDlg('site'), site.canDoRevertFileDlg('site'), site.sendFTPCommand('LIST'),"
                u" site.getConnectionState(), site.getAppServerAccessType(), site.getAppServerPathToFiles(),"
                u" site.getServerModelNameForSite(), site.getServerDisplayNameForSite(),"
                u" site.getAppURLPrefixForSite(), site.getCheckOutUser(), site.remoteIsValid(),"
                u" site.canEditColumns()].join('|')"),
            "false||false|||false||false||false|none||||||false|false");
}

TEST_F(SitePaneNativesTest, TheMainWindowSeesTheSiteWindowExpandedOnlyInItsGroupMaximisedInADock) {
  SiteMainFrameNeighbours neighbours;
  EXPECT_NE(dynamic_cast<SiteMainFrameNeighbours*>(&GetMainFrameNeighbours()), nullptr) << "installed with the layer";
  // The site files panel's group stored as docked on the left.
  manager_.reset();
  pl::Profile& profile = pl::AppProfile();
  // A separate key keeps the stored layout away from other settings; it is reset at the end of the
  // test.
  profile.SetRegistryKey(u"Quillory Tests", u"Site Main Frame");
  const CString layout = kFloaterStatesGroup;
  const CString stored = ContainerGroup(ContainersGroup(layout), 0);
  profile.WriteProfileInt(layout, u"PrefsRev", kPanelLayoutRevision);
  profile.WriteProfileInt(ContainersGroup(layout), u"NumFloaters", 1);
  profile.WriteProfileString(stored, u"FloaterIDs", u"32 ");
  profile.WriteProfileInt(stored, u"TopFloaterID", kSiteFilesPanel);
  profile.WriteProfileInt(stored, u"Visible", 1);
  profile.WriteProfileInt(stored, u"DockSideID", kDockSideLeft);
  profile.WriteProfileInt(stored, u"Floating", 0);
  profile.WriteProfileInt(stored, u"Colapsed", 0);
  manager_ = std::make_unique<CFloaterManager>(main_);
  manager_->Start();
  // The panel and its group are looked up only after the pending messages have been handled.
  PumpRoutedUntilIdle();
  auto* panel = static_cast<ScriptedSitePanel*>(FindFloaterByID(kSiteFilesPanel, false));
  ASSERT_NE(panel, nullptr);
  CFloaterContainer* group = manager_->GetContainerOf(kSiteFilesPanel);
  ASSERT_NE(group, nullptr);
  ASSERT_FALSE(group->IsFloating()) << "the site files panel docks in the main window";
  EXPECT_EQ(neighbours.SitePanelWindow(), panel);
  // The window is marked expanded although none is open, so the false answer can only come from
  // the missing window.
  window_->collapsed = false;
  EXPECT_FALSE(neighbours.SiteWindowExpandedAndDocked()) << "no site window";
  neighbours.CollapseSiteWindow();
  EXPECT_TRUE(window_->calls.empty()) << "nothing to collapse";

  OpenSiteWindow();
  EXPECT_FALSE(neighbours.SiteWindowExpandedAndDocked()) << "its group does not fill the dock";
  // Being expanded is not enough: the answer turns true only once the group also fills its dock.
  group->SetExpanded(true, true);
  ASSERT_TRUE(group->IsMaximized());
  EXPECT_TRUE(neighbours.SiteWindowExpandedAndDocked());
  neighbours.CollapseSiteWindow();
  // Collapsing sends the same toggle command as the script's expand function.
  EXPECT_EQ(window_->calls, std::vector<std::string>{"bar 20410"});
  EXPECT_FALSE(neighbours.SiteWindowExpandedAndDocked()) << "docked in its panel again";
  // The manager is destroyed before the key is reset, so it still sees the test's key while it
  // shuts down.
  manager_.reset();
  profile.SetRegistryKey(u"", u"");
}

}  // namespace
}  // namespace site_object_test
