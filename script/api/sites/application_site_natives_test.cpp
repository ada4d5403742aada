// The application's site natives over a real site list and a real document
// window whose page-state machine shows a page of a site.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "SiteFTP/definitions/working_online.h"
#include "SiteManager/states/file_state_manager.h"
#include "platform/afx/mdi.h"
#include "platform/afx/win_app.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/win/system/message_box.h"
#include "script/api/api_test_fixture.h"
#include "script/api/roles/role_settings.h"
#include "script/api/sites/site_script_neighbours.h"
#include "script/api/workflow/script_workspace.h"

namespace api_test {
namespace {

std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

class ApplicationSiteNativesTest : public ScriptApiTest {
 protected:
  // page_ only serves to run scripts; it is not the page whose address ShowPage displays. The site
  // list and the online state are shared by the whole process, so they are put into a known state
  // here and again in TearDown.
  void SetUp() override {
    ScriptApiTest::SetUp();
    gdi::EnsureGuiApplication();
    page_ = OpenPage("page.htm", "<html><body><p>text</p></body></html>");
    CSites::Get().RemoveAll();
    SetWorkingOnline(true);
    Calls().clear();
  }

  void TearDown() override {
    // The manager was built over the child frame, so it goes before the main window takes that
    // frame down.
    manager_.reset();
    if (main_) {
      // The thread must not keep pointing at a window that is being destroyed.
      AfxGetThread()->m_pMainWnd = nullptr;
      main_->DestroyWindow();
      CWnd::DeleteTempMap();
    }
    CSites::Get().RemoveAll();
    SetWorkingOnline(true);
    // The neighbour tables are global too; fresh ones keep a function set by one test from being
    // called in the next.
    GetSiteScriptNeighbours() = SiteScriptNeighbours{};
    GetWorkflowNeighbours() = WorkflowNeighbours{};
    GetRoleSettingsNeighbours() = RoleSettingsNeighbours{};
    ScriptApiTest::TearDown();
  }

  // Adds a site whose local folder lies under the scratch directory and ends with a backslash.
  // With directEdit the site is marked temporary, which is what the natives go by when they leave
  // it out. The returned pointer is the list's own entry, so a test can change its connection
  // state afterwards.
  CSiteInfo* AddSite(const char16_t* name, const char16_t* root, bool directEdit = false) {
    CSiteInfo site;
    site.m_SiteName = name;
    site.m_RootURL = root;
    site.m_LocalDirectory = CString(pl::FromUtf8(scratch_.path() + "/local/")) + name + u"\\";
    site.m_IsTemporary = directEdit;
    return CSites::Get().Add(std::move(site));
  }

  // A document window showing the address, active in the main window.
  void ShowPage(const CString& address) {
    main_ = new CMDIFrameWnd;
    ASSERT_TRUE(main_->LoadFrame(0));
    // The thread's main window, whichever object runs the thread.
    AfxGetThread()->m_pMainWnd = main_;
    auto* frame = new CMDIChildWnd;
    ASSERT_TRUE(frame->LoadFrame(0, WS_OVERLAPPEDWINDOW | WS_VISIBLE, main_));
    manager_ = std::make_unique<FileStateManager>(frame);
    main_->MDIActivate(frame);
    manager_->SetURL(address);
    // A failed assertion leaves only this function, not the calling test, so the first failure
    // reported is the one to read.
    ASSERT_EQ(FileStateManager::GetActive(), manager_.get());
  }

  // With expectOk false the script has to fail, and the returned text then holds the error
  // message.
  std::string Run(const char16_t* script, bool expectOk = true) { return Evaluate(page_, script, expectOk); }

  CWinApp app_;
  CMDIFrameWnd* main_ = nullptr;
  std::unique_ptr<FileStateManager> manager_;
  CorvelDoc* page_ = nullptr;
};

// The temporary site sits at list position 0 and is skipped in the script's numbering, so script
// index 0 means list position 1 (A) and index 1 means position 2 (B).
TEST_F(ApplicationSiteNativesTest, DirectEditSitesAreNotCountedOrAdministered) {
  AddSite(u"single", u"http://single.test/", true);
  EXPECT_EQ(Run(u"tl.hasAnySites()"), "false");
  AddSite(u"A", u"http://a.test/");
  AddSite(u"B", u"http://b.test/");
  EXPECT_EQ(Run(u"tl.hasAnySites()"), "true");
  GetSiteScriptNeighbours().administerSiteByIndex = [](int position) {
    Calls().push_back("admin " + std::to_string(position));
  };
  // Text that is no number counts as 0, hence the second "admin 1" at the end.
  Run(u"tl.adminCZSiteByIndex('0'); tl.adminCZSiteByIndex('1'); tl.adminCZSiteByIndex('x')");
  EXPECT_EQ(Calls(), (std::vector<std::string>{"admin 1", "admin 2", "admin 1"}));
  // Two sites count, so index 2 is past the end; a missing argument fails as well.
  Run(u"tl.adminCZSiteByIndex('2')", false);
  Run(u"tl.adminCZSiteByIndex()", false);

  // An unreachable site is validated again; the publishing server being
  // down still lets it be administered.
  Calls().clear();
  // State 3 makes A need validation. With no validateSite set the call fails with an error and
  // shows no message box.
  CSites::Get().GetAt(1)->SetConnectionState(3, CString(u"down"));
  pl::ScriptedMessageBoxes boxes;
  const std::string unvalidated = Run(u"tl.adminCZSiteByIndex('0')", false);
  EXPECT_NE(unvalidated.find("adminCZSiteByIndex could not be carried out"), std::string::npos) << unvalidated;
  EXPECT_TRUE(boxes.Shown().empty());
  // A validation that says no is not a script error: the call succeeds, one message box appears
  // and nothing is administered.
  GetSiteScriptNeighbours().validateSite = [](const CString&) { return false; };
  Run(u"tl.adminCZSiteByIndex('0')");
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(boxes.Shown().size(), 1u);
  GetSiteScriptNeighbours().validateSite = [](const CString&) { return true; };
  Run(u"tl.adminCZSiteByIndex('0')");
  EXPECT_EQ(Calls(), std::vector<std::string>{"admin 1"});
  // With validateSite gone again, the call can only succeed if state 18 skips validation.
  GetSiteScriptNeighbours().validateSite = nullptr;
  CSites::Get().GetAt(1)->SetConnectionState(18, CString(u"server"));
  Run(u"tl.adminCZSiteByIndex('0')");
  EXPECT_EQ(Calls().size(), 2u);

  // Here the number matches the position in the full list: 2 is B, 1 is A, which is still in state
  // 18, and 9 is past the end.
  EXPECT_EQ(Run(u"tl.isCZSiteEnabled('2') + ' ' + tl.isCZSiteEnabled('1') + ' ' + tl.isCZSiteEnabled('9')"),
            "true false false");
  // Offline, even B, which was enabled a moment ago, answers false.
  SetWorkingOnline(false);
  EXPECT_EQ(Run(u"tl.isCZSiteEnabled('2') + ' ' + tl.isCZOnline() + ' ' + tl.isPageEnabled()"), "false false false");
  Run(u"tl.toggleCZOnline()");
  EXPECT_EQ(Run(u"tl.isCZOnline()"), "true");
}

// Without a page of a site the answers are "enabled" and true. With one they follow that site's
// state: 18 has a name of its own, while 10 has none and comes out as "unknown".
TEST_F(ApplicationSiteNativesTest, TheActivePagesSiteStateAndRole) {
  EXPECT_EQ(Run(u"tl.getCZSiteStateForCurrentURL() + ' ' + tl.isPageEnabled()"), "enabled true");
  CSiteInfo* site = AddSite(u"shop", u"http://shop.test/");
  ShowPage(u"http://shop.test/index.htm");
  site->SetConnectionState(18, CString(u"server"));
  EXPECT_EQ(Run(u"tl.getCZSiteStateForCurrentURL() + ' ' + tl.isPageEnabled()"), "publishingservicesserver_down false");
  site->SetConnectionState(10, CString(u"odd"));
  EXPECT_EQ(Run(u"tl.getCZSiteStateForCurrentURL()"), "unknown");

  // Role settings: their defaults without any, then the site's.
  EXPECT_EQ(Run(u"[tl.doesWorkflowAllowPublish(), tl.getAdminEnforceAccessibilityPref(),"
                u" tl.thirdPartyComponentsEnabled(), tl.isPageWorkflowEnabled()].join()"),
            "true,false,false,false");
  // Static because the function below captures nothing and hands out its address.
  static RoleSettings role;
  role.groupCanPublish = false;
  role.editShowAccessibilityOptions = true;
  role.thirdPartyComponents = true;
  GetRoleSettingsNeighbours().currentGroupSettings = [] { return &role; };
  GetWorkflowNeighbours().siteUsesPageWorkflow = [] { return true; };
  EXPECT_EQ(Run(u"[tl.doesWorkflowAllowPublish(), tl.getAdminEnforceAccessibilityPref(),"
                u" tl.thirdPartyComponentsEnabled(), tl.isPageWorkflowEnabled()].join()"),
            "false,true,true,true");
}

TEST_F(ApplicationSiteNativesTest, FilesChosenOnTheServerBecomeRelativeToThePage) {
  AddSite(u"shop", u"http://shop.test/");
  AddSite(u"other", u"http://other.test/");
  ShowPage(u"http://shop.test/pages/index.htm");
  static CString chosen;
  GetSiteScriptNeighbours().chooseRemoteFile = [](int mode, CString& out) {
    Calls().push_back("mode " + std::to_string(mode));
    out = chosen;
    return !chosen.IsEmpty();
  };
  // The page lies in /pages/, so a file in /media/ is one folder up and then down again.
  chosen = u"http://shop.test/media/clip.flv";
  EXPECT_EQ(Run(u"tl.browseForVideoOnWebsite()"), "../media/clip.flv");
  // A file of another site keeps its full address, even though that site is defined as well.
  chosen = u"http://other.test/clip.swf";
  EXPECT_EQ(Run(u"tl.browseForVyrelOnWebsite()"), "http://other.test/clip.swf");
  EXPECT_EQ(Run(u"tl.popupRemoteFileBrowser()"), "http://other.test/clip.swf");
  chosen = CString();
  EXPECT_EQ(Run(u"'[' + tl.browseForVideoOnWebsite() + ']'"), "[]");
  EXPECT_EQ(Calls(), (std::vector<std::string>{"mode 3", "mode 2", "mode 1", "mode 3"}));
}

}  // namespace
}  // namespace api_test
