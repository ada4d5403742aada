// New pages in the running program, in a site with shared settings on a
// loopback FTP server: the workspace's New Page action makes a page from a
// shipped starter page, one from the site's template and one blank, each
// opened for editing; and the link dialog's new-page mode links the word
// to a page it makes from a starter page, then opens that page.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "SiteFTP/definitions/site_list.h"
#include "SiteManager/drafts/draft_placement.h"
#include "SiteManager/site_manager.h"
#include "SiteManager/states/file_state_manager.h"
#include "SiteManager/states/file_states.h"
#include "dialogs/links/insert_link_dialog.h"
#include "dialogs/links/link_new_page_view.h"
#include "dialogs/newpage/new_document_dialog.h"
#include "engine/model/runs/run.h"
#include "platform/commctrl/tree_kit.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "platform/fs/native_path.h"
#include "platform/fs/test_files.h"
#include "platform/net/verir/ftp_test_server.h"
#include "script/api/editing/clipboard_natives.h"
#include "script/runtime/js_evaluate.h"
#include "script/runtime/js_interp.h"
#include "server/admin/admin_neighbours.h"
#include "testing/loopback_ftp_site.h"
#include "testing/workspace_program.h"
#include "workflow/workspace/workspace_manager.h"

// Named: the program tests share unity batches.
namespace new_page_program_test {

namespace fs = std::filesystem;

class NewPageProgramTest : public WorkspaceRunningProgramTest {
 protected:
  void SetUp() override {
    RunningProgramTest::SetUp();
    fs::create_directories(ftp_.root() + "/www");
    local_ = fs::path(scratch_ / "sites") / "Test Shop";
    auto site =
        MakeWwwFtpSite(u"Test Shop", "http://shop.test/", local_, ftp_.port(), {u"Ann", u"Ann", u"ann@shop.test"});
    site->hasSharedSettings = true;
    site->editableFolders = {CString(u"/")};
    CSites::Get().AddSite(std::move(site));
    // The template fixes the title: it lies outside the editable region.
    fs::create_directories(local_ / "Templates");
    std::ofstream(local_ / "Templates/main.dwt")
        << "<html><head><title>Shop Page</title></head><body><h1>Shop</h1>"
           "<!-- TemplateBeginEditable name=\"content\" --><p>content</p><!-- TemplateEndEditable -->"
           "</body></html>";
  }

  static WorkspaceManager* WorkspaceOf(CZCorvelFrame* frame) {
    return frame ? dynamic_cast<WorkspaceManager*>(frame->Workspace()) : nullptr;
  }
  // The tree's row of that text below the row after, -1 for none.
  static int RowNamed(HWND tree, const char16_t* text, int after = -1) {
    return static_cast<int>(
        SendMessageW(tree, kTreeKitFindText, static_cast<WPARAM>(after), reinterpret_cast<LPARAM>(text)));
  }
  // Chooses the row as a click does, told to the tree's owner.
  static void Choose(HWND tree, int row) {
    SendMessageW(tree, kTreeKitSetSelection, static_cast<WPARAM>(row), 0);
    SendMessageW(tree, kTreeKitSetCaret, static_cast<WPARAM>(row), 0);
    SendMessageW(GetParent(tree), WM_COMMAND, MAKEWPARAM(NewCZDocCore::kTreeId, kTreeKitSelectionChanged),
                 reinterpret_cast<LPARAM>(tree));
  }
  static void Click(HWND dialog, int id) {
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
  }
  // The New Page action with the steps run in its dialog (cancelled when
  // they leave it open); 1 when the action reports it ran.
  int NewPage(const std::function<void(HWND)>& steps) {
    pl::SetDialogAutomation([&](HWND window) {
      if (!dynamic_cast<NewCZDocumentDialog*>(CWnd::FromHandlePermanent(window))) return;
      steps(window);
      if (!pl::DialogEnded(window)) Click(window, IDCANCEL);
    });
    // As the workspace's script runs its New Page action.
    CorvelDoc* page = GetActiveCorvelView()->GetCorvelDocument();
    SetJSCurrentDocument(page);
    CString result;
    JSEvaluateInDocument(nullptr, page, u"CZWorkspaceManager.getManager().processEvent('create')", u"new-page.js",
                         CString(), 1, u"test", &result, 0, true, true, true, true, 0, false);
    pl::SetDialogAutomation(nullptr);
    return result == u"true" ? 1 : 0;
  }
  static std::string Draft(const CString& address) {
    std::string native;
    pl::ToNative(CZSiteManager::GetInstance().GetLocalPath(address, kLocationLocal).View(), pl::PathLookup::kExisting,
                 native);
    return pl::ReadFileBytes(native);
  }
  // The page the window's page-state machine holds.
  CString WindowPage() { return FileStateManager::GetActive()->GetURL(false, true); }

  QVVerIR::testing::FtpTestServer ftp_;
  fs::path local_;
};

TEST_F(NewPageProgramTest, NewPageMakesAPageFromAStarterPageTheSiteTemplateAndTheBlankPageAndOpensEach) {
  CZCorvelFrame* frame = OpenPage("start.html", "<html><body><p>start</p></body></html>");
  WorkspaceManager* workspace = WorkspaceOf(frame);
  ASSERT_NE(workspace, nullptr);
  Settle();

  // A shipped starter page, titled as typed. The site, the first of the
  // list, is checked against its server again before the page is made.
  static int validations = 0;
  validations = 0;
  AdminNeighbours& admin = GetAdminNeighbours();
  const auto formerRefresh = admin.refreshWorkspace;
  admin.refreshWorkspace = [] { ++validations; };
  bool starterListed = false;
  ASSERT_EQ(NewPage([&](HWND dialog) {
              const HWND tree = GetDlgItem(dialog, NewCZDocCore::kTreeId);
              const int row = RowNamed(tree, u"Basic Page");
              starterListed = row >= 0;
              if (!starterListed) return;
              Choose(tree, row);
              SetDlgItemTextW(dialog, NewCZDocumentDialog::kTitle, u"Opening Hours");
              Click(dialog, IDOK);
            }),
            1)
      << messages_;
  admin.refreshWorkspace = formerRefresh;
  ASSERT_TRUE(starterListed);
  EXPECT_EQ(validations, 1);
  ASSERT_TRUE(WaitFor([&] { return workspace->CurrentState() == kWorkspaceEdit; }, settling_)) << messages_;
  const CString starterPage = WindowPage();
  EXPECT_EQ(starterPage.Left(16), u"http://shop.test") << pl::ToUtf8(starterPage.View());
  EXPECT_EQ(PageFileStateOf(starterPage), kStateNew);
  const std::string starter = Draft(starterPage);
  EXPECT_NE(starter.find("<title>Opening Hours</title>"), std::string::npos) << starter;
  EXPECT_NE(starter.find("Type the text of the page here."), std::string::npos) << starter;

  // The site's template fixes the title: the box is off, no title is asked
  // for and the page takes the template's.
  bool titleBoxOn = true;
  messages_.clear();
  workspace->GoToURL(CString(pl::FromNative(PagePath("start.html"))), kWorkspaceBrowse, 1, 0);
  ASSERT_TRUE(WaitFor([&] { return workspace->CurrentState() == kWorkspaceBrowse; }, settling_));
  ASSERT_EQ(NewPage([&](HWND dialog) {
              const HWND tree = GetDlgItem(dialog, NewCZDocCore::kTreeId);
              const int row = RowNamed(tree, u"main");
              if (row < 0) return;
              Choose(tree, row);
              titleBoxOn = IsWindowEnabled(GetDlgItem(dialog, NewCZDocumentDialog::kTitle));
              Click(dialog, IDOK);
            }),
            1)
      << messages_;
  EXPECT_FALSE(titleBoxOn);
  EXPECT_EQ(messages_, "") << "no empty-title warning";
  ASSERT_TRUE(WaitFor([&] { return workspace->CurrentState() == kWorkspaceEdit; }, settling_)) << messages_;
  const CString templatePage = WindowPage();
  EXPECT_NE(templatePage, starterPage);
  const std::string fromTemplate = Draft(templatePage);
  EXPECT_NE(fromTemplate.find("<title>Shop Page</title>"), std::string::npos) << fromTemplate;
  EXPECT_NE(fromTemplate.find("InstanceBegin template=\"/Templates/main.dwt\""), std::string::npos) << fromTemplate;
  EXPECT_NE(fromTemplate.find("InstanceBeginEditable name=\"content\""), std::string::npos) << fromTemplate;

  // The site's blank page starts as the default document type's file.
  workspace->GoToURL(CString(pl::FromNative(PagePath("start.html"))), kWorkspaceBrowse, 1, 0);
  ASSERT_TRUE(WaitFor([&] { return workspace->CurrentState() == kWorkspaceBrowse; }, settling_));
  ASSERT_EQ(NewPage([&](HWND dialog) {
              const HWND tree = GetDlgItem(dialog, NewCZDocCore::kTreeId);
              const int row = RowNamed(tree, u"Blank Page");
              if (row < 0) return;
              Choose(tree, row);
              SetDlgItemTextW(dialog, NewCZDocumentDialog::kTitle, u"Contact");
              Click(dialog, IDOK);
            }),
            1)
      << messages_;
  ASSERT_TRUE(WaitFor([&] { return workspace->CurrentState() == kWorkspaceEdit; }, settling_)) << messages_;
  const std::string blank = Draft(WindowPage());
  EXPECT_NE(blank.find("<title>Contact</title>"), std::string::npos) << blank;
  EXPECT_NE(blank.find("xhtml1-transitional.dtd"), std::string::npos) << blank;
}

// Placed into a folder by the naming step, a page made from the template
// reaches every file from there once: the template's links and the links
// in its editable region alike, whatever ordinary saves do with links.
TEST_F(NewPageProgramTest, APageFromTheTemplatePlacedInAFolderKeepsEveryLinkRightFromThere) {
  std::ofstream(local_ / "Templates/main.dwt", std::ios::trunc)
      << "<html><head><title>Shop Page</title><link rel=\"stylesheet\" href=\"../css/site.css\"></head><body>"
         "<p><a href=\"../index.html\">Home</a></p><!-- TemplateBeginEditable name=\"content\" -->"
         "<p><a href=\"../menu/index.html\">Menu</a></p><!-- TemplateEndEditable --></body></html>";
  CZCorvelFrame* frame = OpenPage("start.html", "<html><body><p>start</p></body></html>");
  WorkspaceManager* workspace = WorkspaceOf(frame);
  ASSERT_NE(workspace, nullptr);
  Settle();
  ASSERT_EQ(NewPage([&](HWND dialog) {
              const HWND tree = GetDlgItem(dialog, NewCZDocCore::kTreeId);
              const int row = RowNamed(tree, u"main");
              if (row < 0) return;
              Choose(tree, row);
              Click(dialog, IDOK);
            }),
            1)
      << messages_;
  ASSERT_TRUE(WaitFor([&] { return workspace->CurrentState() == kWorkspaceEdit; }, settling_)) << messages_;
  const std::string draft = Draft(WindowPage());
  EXPECT_NE(draft.find("<a href=\"menu/index.html\">Menu</a>"), std::string::npos) << draft;

  const CString placed = PlaceNewPage(WindowPage(), u"http://shop.test/news/summer.html", false);
  ASSERT_EQ(placed, u"http://shop.test/news/summer.html");
  const std::string page = Draft(placed);
  for (const char* link : {"href=\"../css/site.css\"", "<a href=\"../index.html\">Home</a>",
                           "<!-- InstanceBeginEditable name=\"content\" --><p><a href=\"../menu/index.html\">Menu</a>"})
    EXPECT_NE(page.find(link), std::string::npos) << link << " in\n" << page;
}

TEST_F(NewPageProgramTest, TheLinkDialogLinksTheWordToANewPageFromAStarterPageAndOpensIt) {
  CZCorvelFrame* frame =
      OpenPage("links.html", "<html><head><title>t</title></head><body><p>see news</p></body></html>");
  WorkspaceManager* workspace = WorkspaceOf(frame);
  ASSERT_NE(workspace, nullptr);
  Settle();
  CorvelView* view = GetActiveCorvelView();
  ASSERT_NE(view, nullptr);
  ::Run* text = view->GetCorvelDocument()->GetBodyRun()->FirstChildRaw()->FirstChildRaw();
  ASSERT_TRUE(text && text->IsText());
  ASSERT_TRUE(view->PlaceCaret(RunPos{text, 6}));

  UINT mode = 0;
  bool folderRead = false;
  pl::SetDialogAutomation([&](HWND window) {
    auto* dialog = dynamic_cast<InsertLinkDialog*>(CWnd::FromHandlePermanent(window));
    if (!dialog) return;
    mode = dialog->CurrentMode();
    HWND page = ::GetWindow(::GetDlgItem(window, InsertLinkDialog::kPageViewId), GW_CHILD);
    while (page && !::GetDlgItem(page, NewCZDocCore::kTreeId)) page = ::GetWindow(page, GW_HWNDNEXT);
    const HWND tree = page ? ::GetDlgItem(page, NewCZDocCore::kTreeId) : nullptr;
    const int folder = tree ? RowNamed(tree, u"Articles") : -1;
    if (folder < 0) return Click(window, IDCANCEL);
    // Opening the starter sub-folder reads its pages into the tree.
    SendMessageW(tree, kTreeKitSetCaret, static_cast<WPARAM>(folder), 0);
    SendMessageW(page, WM_COMMAND, MAKEWPARAM(NewCZDocCore::kTreeId, kTreeKitToggle), reinterpret_cast<LPARAM>(tree));
    const int news = RowNamed(tree, u"News Article", folder);
    folderRead = news > folder;
    if (!folderRead) return Click(window, IDCANCEL);
    Choose(tree, news);
    SetDlgItemTextW(page, CZLinkNewDocumentView::kTitleBox, u"Spring Sale");
    Click(window, IDOK);
  });
  ASSERT_TRUE(GetClipboardNeighbours().insertLinkDialog);
  GetClipboardNeighbours().insertLinkDialog(1);
  pl::SetDialogAutomation(nullptr);
  PumpUntilIdle();
  EXPECT_EQ(mode, CZLinkNewDocumentView::kPageId);
  ASSERT_TRUE(folderRead);
  CString source;
  ASSERT_TRUE(view->GetCorvelDocument()->WriteSource(source));
  const std::string written = pl::ToUtf8(source.View());
  const size_t link = written.find("<a href=\"http://shop.test/");
  ASSERT_NE(link, std::string::npos) << written << messages_;
  EXPECT_NE(written.find(">news</a>", link), std::string::npos) << written;

  // The window goes to the page it made.
  ASSERT_TRUE(WaitFor([&] { return WindowPage().Left(16) == u"http://shop.test"; }, settling_)) << messages_;
  const CString made = WindowPage();
  EXPECT_EQ(PageFileStateOf(made), kStateNew);
  const std::string page = Draft(made);
  EXPECT_NE(page.find("<title>Spring Sale</title>"), std::string::npos) << page;
  EXPECT_NE(page.find("The first paragraph of the story."), std::string::npos) << page;
}

}  // namespace new_page_program_test
