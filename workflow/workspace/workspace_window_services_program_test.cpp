// What other parts of the running program ask of the active window's
// workspace, driven by the scripts and menu items a user's commands run: a
// draft may be saved unless it is edited in another program, its picture
// goes to the outside image editor, Site > Work Offline shows the offline
// page and brings the window's page back, deleting a page names the pages
// that link to it, and reading the site list again refreshes the window.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "SiteFTP/definitions/site_list.h"
#include "SiteManager/states/file_state_manager.h"
#include "SiteManager/workflow/page_notes.h"
#include "platform/fs/native_path.h"
#include "platform/fs/test_files.h"
#include "platform/net/loopback_http_server.h"
#include "platform/net/verir/ftp_test_server.h"
#include "script/runtime/js_evaluate.h"
#include "script/runtime/js_interp.h"
#include "server/connect/online_state.h"
#include "testing/loopback_ftp_site.h"
#include "testing/served_folder.h"
#include "testing/workspace_program.h"
#include "workflow/workspace/pages/program_pages.h"
#include "workflow/workspace/workspace_manager.h"

// Named: the program tests share unity batches.
namespace workspace_window_services_program_test {

namespace fs = std::filesystem;

class WorkspaceWindowServicesProgramTest : public WorkspaceRunningProgramTest {
 protected:
  void TearDown() override {
    CSites& sites = CSites::Get();
    for (int i = sites.GetCount() - 1; i >= 0; --i)
      if (sites.GetAt(i)->m_IsTemporary) sites.RemoveAt(i);
    WorkspaceRunningProgramTest::TearDown();
  }

  // Run in the active window's page, as its menu items run.
  std::string Evaluate(const std::u16string& script) {
    CorvelFrame* frame = GetActiveCorvelFrame();
    CorvelDoc* page = frame ? frame->DocumentViewDocument() : nullptr;
    SetJSCurrentDocument(page);
    CString result;
    JSEvaluateInDocument(nullptr, page, script.c_str(), u"menu.js", CString(), 1, u"test", &result, 0, true, true, true,
                         true, 0, false);
    PumpUntilIdle();
    return pl::ToUtf8(result.View());
  }

  // A page of a folder handed to the program from its file, edited as a
  // draft of the site the program makes for the folder; its address.
  CString OpenShopDraft() {
    fs::create_directories(PagePath("shop/images"));
    std::ofstream(PagePath("shop/window.html"))
        << "<html><head><title>Window</title></head><body><p><img src=\"images/window.gif\"></p></body></html>";
    std::ofstream(PagePath("shop/links.html"))
        << "<html><head><title>Links to the window</title></head><body><a href=\"window.html\">w</a></body></html>";
    std::ofstream(PagePath("shop/images/window.gif")) << "GIF89a";
    app_->OpenFileForDirectEdit(CString(pl::FromNative(PagePath("shop/window.html"))));
    Settle();
    CorvelView* view = GetActiveCorvelView();
    FileStateManager* states = view ? FileStateManager::FromFrame(view->GetParentFrame()) : nullptr;
    return states ? states->GetURL(false, false) : CString();
  }

  // An outside editor that writes down the file it was started on.
  std::string WriteRecordingEditor() {
    const std::string editor = scratch_ / "editor.sh";
    std::ofstream(editor) << "#!/bin/sh\nprintf '%s' \"$1\" > '" << (scratch_ / "edited.txt") << ".part'\nmv '"
                          << (scratch_ / "edited.txt") << ".part' '" << (scratch_ / "edited.txt") << "'\n";
    chmod(editor.c_str(), 0755);
    return editor;
  }
};

TEST_F(WorkspaceWindowServicesProgramTest, ADraftIsSavedUnlessEditedOutsideAndItsPictureGoesToTheImageEditor) {
  const CString page = OpenShopDraft();
  ASSERT_FALSE(page.IsEmpty()) << messages_;
  GetActiveCorvelView()->GetCorvelDocument()->SetModifiedFlag(TRUE);
  EXPECT_EQ(Evaluate(u"tl.canSaveDocument(tl.getDocumentDOM())"), "true") << messages_;
  WorkspaceManager::SetLaunchInExternalEditor(page, true);
  EXPECT_EQ(Evaluate(u"tl.canSaveDocument(tl.getDocumentDOM())"), "false") << "another program edits it";
  WorkspaceManager::SetLaunchInExternalEditor(page, false);
  GetActiveCorvelView()->GetCorvelDocument()->SetModifiedFlag(FALSE);

  static std::string editor;
  editor = WriteRecordingEditor();
  GetWorkspaceNeighbours().findEditorForFile = [](CString& chosen, const CString&) {
    chosen = CString(pl::FromNative(editor));
    return true;
  };
  answer_ = IDYES;
  Evaluate(
      u"var dom = tl.getDocumentDOM();"
      u"var at = dom.nodeToOffsets(dom.getElementsByTagName('IMG')[0]);"
      u"dom.setSelection(at[0], at[1]);"
      u"tl.editImage();");
  const std::string edited = scratch_ / "edited.txt";
  ASSERT_TRUE(WaitFor([&] { return fs::exists(edited); }, settling_)) << messages_;
  const std::string file = pl::ReadFileBytes(edited);
  EXPECT_TRUE(file.ends_with("window.gif")) << file;
  EXPECT_TRUE(fs::exists(file)) << file;
}

TEST_F(WorkspaceWindowServicesProgramTest, WorkOfflineShowsTheOfflinePageAndGoingOnlineTheWindowsPageAgain) {
  const CString page = OpenShopDraft();
  ASSERT_FALSE(page.IsEmpty()) << messages_;
  WorkspaceManager* workspace = WorkspaceManager::OfActiveFrame();
  ASSERT_NE(workspace, nullptr);
  Evaluate(u"tl.doMenuCommand('TLMenu_Site_WorkOffline')");
  ASSERT_TRUE(WaitFor([&] { return URLsEqual(workspace->CurrentURL(), GetOfflinePageURL()); }, settling_))
      << pl::ToUtf8(workspace->CurrentURL().View()) << messages_;
  EXPECT_FALSE(IsWorkingOnline());
  Evaluate(u"tl.doMenuCommand('TLMenu_Site_WorkOffline')");
  EXPECT_TRUE(IsWorkingOnline());
  EXPECT_TRUE(WaitFor([&] { return URLsEqual(workspace->CurrentURL(), page); }, settling_))
      << pl::ToUtf8(workspace->CurrentURL().View()) << messages_;
}

// A page of a site on a loopback FTP server, served over loopback HTTP,
// edited as a draft; another page of the site links to it.
TEST_F(WorkspaceWindowServicesProgramTest, DeletingADraftNamesThePagesLinkingToItAndReadingTheSitesRefreshesTheWindow) {
  QVVerIR::testing::FtpTestServer ftp;
  pl::LoopbackHttpServer http(ServeFolderAsHtml(ftp.root() + "/www"));
  fs::create_directories(ftp.root() + "/www");
  const std::string links =
      "<html><head><title>Links to the window</title></head><body><a href=\"window.htm\">w</a></body></html>";
  std::ofstream(ftp.root() + "/www/window.htm") << "<html><head><title>Window</title></head><body>w</body></html>";
  std::ofstream(ftp.root() + "/www/links.htm") << links;
  const fs::path local = scratch_ / "sites/window";
  auto site = MakeWwwFtpSite(u"Test Window", http.Url("/"), local, ftp.port(), {u"Ann", u"Ann", u"ann@site.test"});
  CSites::Get().AddSite(std::move(site));
  std::ofstream(local / "links.htm") << links;
  const CString page(pl::FromUtf8(http.Url("/window.htm")));

  CZCorvelFrame* frame = OpenPage("start.html", "<html><body><p>start</p></body></html>");
  WorkspaceManager* workspace = frame ? dynamic_cast<WorkspaceManager*>(frame->Workspace()) : nullptr;
  ASSERT_NE(workspace, nullptr);
  Settle();
  workspace->GoToURL(page, kWorkspaceBrowse, 1, 0);
  ASSERT_TRUE(
      WaitFor([&] { return URLsEqual(workspace->CurrentURL(), page) && !workspace->Browser()->IsBusy(); }, settling_));
  Evaluate(u"CZWorkspaceManager.getManager().processEvent('edit')");
  ASSERT_TRUE(WaitFor([&] { return workspace->CurrentState() == kWorkspaceEdit; }, settling_)) << messages_;

  answer_ = IDNO;
  messages_.clear();
  Evaluate(u"CZWorkspaceManager.getManager().processEvent('delete')");
  EXPECT_NE(messages_.find("Links to the window"), std::string::npos) << messages_;
  answer_ = IDOK;
  EXPECT_TRUE(fs::exists(ftp.root() + "/www/window.htm")) << "No keeps the page";
  EXPECT_TRUE(fs::exists(local / "window.htm")) << "and its draft";

  Settle();
  ASSERT_FALSE(workspace->IsQueuedForIdle());
  Evaluate(u"tl.loadSitesFromPrefs()");
  EXPECT_TRUE(workspace->IsQueuedForIdle()) << "the window's panes are refreshed at the next idle time";
}

}  // namespace workspace_window_services_program_test
