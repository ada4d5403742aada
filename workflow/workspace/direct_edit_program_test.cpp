// A page handed to the program from a folder no site holds: the program
// makes a site of that folder for it, which later pages of the folder
// share; a page that links from its site's root asks the user for that
// root first, and is not opened when the user cancels.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "SiteFTP/definitions/site_list.h"
#include "SiteManager/site_manager.h"
#include "SiteManager/workflow/workflow_paths.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/model/runs/run_test_tree.h"
#include "engine/view/view/corvel_view.h"
#include "platform/base/strings/utf.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/fs/native_path.h"
#include "platform/win/windows/window_text.h"
#include "shell/app/launch/outside_changes.h"
#include "shell/app/prefs/store/prefs_model.h"
#include "shell/program/wiring/direct_edit_workspace_wiring.h"
#include "testing/workspace_program.h"
#include "workflow/workspace/workspace_events.h"
#include "workflow/workspace/workspace_manager.h"

namespace {

class DirectEditProgramTest : public WorkspaceRunningProgramTest {
 protected:
  // Pages handed over go into the window's workspace, as drafts of the
  // sites that serve them.
  void SetUp() override {
    RunningProgramTest::SetUp();
    WireDirectEditWorkspace();
  }
  void TearDown() override {
    UnwireDirectEditWorkspace();
    CSites& sites = CSites::Get();
    for (int i = sites.GetCount() - 1; i >= 0; --i)
      if (sites.GetAt(i)->m_IsTemporary) sites.RemoveAt(i);
    WorkspaceRunningProgramTest::TearDown();
  }

  static std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  static std::string DraftText(CorvelView* view) {
    std::string native;
    pl::ToNative(view->GetCorvelDocument()->GetPathName().View(), pl::PathLookup::kLexical, native);
    return ReadText(native);
  }

  static CString SiteAddressOf(const std::filesystem::path& file) {
    CString address;
    LocalPathToFileAddress(CString(pl::FromNative(file.string())), address);
    return address;
  }
};

TEST_F(DirectEditProgramTest, APageFromAFolderOutsideEverySiteGetsASiteOfItsOwn) {
  const std::filesystem::path folder = scratch_ / "outside";
  std::filesystem::create_directories(folder / "art");
  const std::filesystem::path page = folder / "notes.html";
  const std::filesystem::path other = folder / "art/more.html";
  std::ofstream(page) << "<html><head><title>Notes</title></head><body><p>Own words</p>"
                         "<a href=\"art/more.html\">more</a></body></html>\n";
  std::ofstream(other) << "<html><body><p>More</p><a href=\"../notes.html\">back</a></body></html>\n";
  ASSERT_EQ(CZSiteManager::GetInstance().GetSiteForURL(SiteAddressOf(page)), nullptr);
  const int sitesBefore = CSites::Get().GetCount();

  StopProgram();
  commandLine_ = "\"" + page.string() + "\" \"" + other.string() + "\"";
  StartProgram();
  Settle();

  CSiteInfo* site = CZSiteManager::GetInstance().GetSiteForURL(SiteAddressOf(page));
  ASSERT_NE(site, nullptr) << messages_;
  EXPECT_TRUE(site->m_IsTemporary) << "a direct-edit site";
  const CString pageAddress = SiteAddressOf(page);
  EXPECT_EQ(site->m_RootURL, pageAddress.Left(pageAddress.ReverseFind(u'/') + 1));
  EXPECT_EQ(site->m_RemoteAccess.m_AccessType, kAccessLocalFolder) << "the page's own folder is its server";
  EXPECT_EQ(CZSiteManager::GetInstance().GetSiteForURL(SiteAddressOf(other)), site)
      << "the folder's other page shares the site";
  EXPECT_EQ(CSites::Get().GetCount(), sitesBefore + 1);

  // Both pages are open for editing, the last one in front, each in the
  // sites' own form, so the folder's site serves the window's page.
  CorvelView* view = GetActiveCorvelView();
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(pl::ToUtf8(view->GetCorvelDocument()->GetPathName().GetString()).ends_with("more.html"));
  const WorkspaceManager* workspace = WorkspaceManager::FromWindow(view);
  ASSERT_NE(workspace, nullptr);
  EXPECT_EQ(workspace->CurrentURL(), SiteAddressOf(other));
  EXPECT_EQ(CZSiteManager::GetInstance().GetSiteForURL(workspace->CurrentURL()), site);
  const std::filesystem::path chosen = folder / "chosen.html";
  std::ofstream(chosen) << "<html><body><p>Chosen</p></body></html>\n";
  app_->OpenFileForDirectEdit(CString(pl::FromNative(chosen.string())));
  Settle();
  view = GetActiveCorvelView();
  ASSERT_NE(view, nullptr);
  workspace = WorkspaceManager::FromWindow(view);
  ASSERT_NE(workspace, nullptr);
  EXPECT_EQ(workspace->CurrentURL(), SiteAddressOf(chosen));
  EXPECT_EQ(CZSiteManager::GetInstance().GetSiteForURL(workspace->CurrentURL()), site);
  EXPECT_TRUE(messages_.empty()) << messages_;
}

// The page names its template from its site's root: the links cannot tell
// which folder that is, so the user is asked, with the page's own folder
// proposed.
TEST_F(DirectEditProgramTest, APageLinkingFromItsSiteRootAsksForTheRootAndOpensOnlyWhenOneIsChosen) {
  const std::filesystem::path folder = scratch_ / "made";
  std::filesystem::create_directories(folder / "Templates");
  const std::filesystem::path page = folder / "made.html";
  std::ofstream(page) << "<html><!-- InstanceBegin template=\"/Templates/main.dwt\" -->\n<head><title>Made</title>"
                         "</head><body><!-- InstanceBeginEditable name=\"content\" --><p>Own words</p>"
                         "<!-- InstanceEndEditable --></body><!-- InstanceEnd --></html>\n";
  const CString pageAddress = SiteAddressOf(page);
  const CString folderAddress = pageAddress.Left(pageAddress.ReverseFind(u'/') + 1);
  for (const int answer : {IDCANCEL, IDOK}) {
    SCOPED_TRACE(answer == IDOK ? "OK" : "Cancel");
    const int sitesBefore = CSites::Get().GetCount();
    int asked = 0;
    std::string caption;
    StopProgram();
    pl::SetDialogAutomation([&](HWND dialog) {
      if (pl::DialogEnded(dialog) || asked > 0) return;
      ++asked;
      WCHAR text[100] = {};
      ::GetWindowTextW(dialog, text, 100);
      caption = pl::ToUtf8(std::u16string_view(text));
      ::PostMessageW(dialog, WM_COMMAND, answer, 0);
    });
    commandLine_ = "\"" + page.string() + "\"";
    StartProgram();
    Settle();
    pl::SetDialogAutomation(nullptr);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(caption, "Choose the Site's Root Folder");
    CorvelView* view = GetActiveCorvelView();
    const CString shown = view ? view->GetCorvelDocument()->GetPathName() : CString();
    const bool opened = pl::ToUtf8(shown.GetString()).ends_with("made.html");
    CSiteInfo* site = CZSiteManager::GetInstance().GetSiteForURL(pageAddress);
    if (answer == IDCANCEL) {
      EXPECT_EQ(site, nullptr) << "no root, no site";
      EXPECT_EQ(CSites::Get().GetCount(), sitesBefore);
      EXPECT_FALSE(opened) << "the page is not opened";
      continue;
    }
    ASSERT_NE(site, nullptr) << messages_;
    EXPECT_TRUE(site->m_IsTemporary);
    EXPECT_EQ(site->m_RootURL, folderAddress) << "the proposed folder, taken";
    EXPECT_TRUE(opened) << pl::ToUtf8(shown.GetString());
  }
}

// The same page inside a defined site's folder belongs to that site: its
// links from the root name the site's root, and nothing is asked.
TEST_F(DirectEditProgramTest, APageInsideADefinedSiteOpensInThatSiteWithoutAsking) {
  const std::filesystem::path folder = scratch_ / "defined";
  std::filesystem::create_directories(folder / "news");
  const std::filesystem::path page = folder / "news/made.html";
  std::ofstream(page) << "<html><!-- InstanceBegin template=\"/Templates/main.dwt\" -->\n<head><title>Made</title>"
                         "</head><body><!-- InstanceBeginEditable name=\"content\" --><p>Own words</p>"
                         "<!-- InstanceEndEditable --></body><!-- InstanceEnd --></html>\n";
  CSiteInfo defined;
  defined.m_SiteName = u"Defined";
  defined.m_LocalDirectory = CString(pl::FromNative(folder.string())) + u"\\";
  CSites::Get().Add(std::move(defined));
  const int sitesBefore = CSites::Get().GetCount();
  int asked = 0;
  pl::SetDialogAutomation([&](HWND dialog) {
    if (pl::DialogEnded(dialog)) return;
    ++asked;
    ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  app_->OpenFileForDirectEdit(CString(pl::FromNative(page.string())));
  Settle();
  pl::SetDialogAutomation(nullptr);
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(CSites::Get().GetCount(), sitesBefore) << "no site made for the page";
  CorvelView* view = GetActiveCorvelView();
  const CString shown = view ? view->GetCorvelDocument()->GetPathName() : CString();
  EXPECT_TRUE(pl::ToUtf8(shown.GetString()).ends_with("made.html")) << pl::ToUtf8(shown.GetString()) << messages_;
  CSites::Get().RemoveAt(CSites::Get().FindSiteIndexByName(u"Defined"));
}

// The user's own lock beside a page of a site is no other user's, even
// when the user has no alias and the lock is the e-mail address alone.
TEST_F(DirectEditProgramTest, APageLockedByTheUserWithoutAnAliasOpensAsTheirOwn) {
  const std::filesystem::path folder = scratch_ / "own";
  std::filesystem::create_directories(folder);
  const std::filesystem::path page = folder / "mine.html";
  std::ofstream(page) << "<html><head><title>Mine</title></head><body><p>Own words</p></body></html>\n";
  std::ofstream(folder / "mine.html.LCK") << "||ann@shop.test";
  CSiteInfo defined;
  defined.m_SiteName = u"Own";
  defined.m_LocalDirectory = CString(pl::FromNative(folder.string())) + u"\\";
  defined.m_EmailAddress = u"ann@shop.test";
  CSites::Get().Add(std::move(defined));
  app_->OpenFileForDirectEdit(CString(pl::FromNative(page.string())));
  Settle();
  EXPECT_TRUE(messages_.empty()) << messages_;
  CorvelView* view = GetActiveCorvelView();
  const CString shown = view ? view->GetCorvelDocument()->GetPathName() : CString();
  EXPECT_TRUE(pl::ToUtf8(shown.GetString()).ends_with("mine.html")) << pl::ToUtf8(shown.GetString());
  CSites::Get().RemoveAt(CSites::Get().FindSiteIndexByName(u"Own"));
}

// Handed over from outside, the page is taken into the window's editor
// as a page of the site made for its folder; saved and published, its
// changes go back to the file itself.
TEST_F(DirectEditProgramTest, APageFromOutsideEverySiteIsEditedAndSavedAndPublishedBackToItsFile) {
  const std::filesystem::path folder = scratch_ / "loose";
  std::filesystem::create_directories(folder);
  const std::filesystem::path page = folder / "letter.html";
  std::ofstream(page) << "<html><head><title>Letter</title><link rel=\"stylesheet\" href=\"look.css\"></head>"
                         "<body><p>Dear reader</p></body></html>\n";
  // The page's sheet, written a while ago.
  const std::filesystem::path sheet = folder / "look.css";
  std::ofstream(sheet) << "p { color: red; }\n";
  std::filesystem::last_write_time(sheet, std::filesystem::last_write_time(sheet) - std::chrono::hours(1));
  app_->OpenFileForDirectEdit(CString(pl::FromNative(page.string())));
  CorvelView* view = nullptr;
  WorkspaceManager* workspace = nullptr;
  ASSERT_TRUE(WaitFor(
      [&] {
        view = GetActiveCorvelView();
        workspace = view ? WorkspaceManager::FromWindow(view) : nullptr;
        return workspace && workspace->CurrentState() == kWorkspaceEdit &&
               FindTextStartingWith(view->GetCorvelDocument()->GetBodyRun(), u"Dear");
      },
      settling_))
      << messages_;
  CSiteInfo* site = CZSiteManager::GetInstance().GetSiteForURL(workspace->CurrentURL());
  ASSERT_NE(site, nullptr);
  EXPECT_TRUE(site->m_IsTemporary);

  // The sheet is edited beside the draft, as the style sheet dialogs do.
  std::string sheetCopy;
  pl::ToNative(CZSiteManager::GetInstance().GetLocalPath(SiteAddressOf(sheet), kLocationLocal).View(),
               pl::PathLookup::kLexical, sheetCopy);
  ASSERT_TRUE(std::filesystem::exists(sheetCopy)) << sheetCopy;
  std::ofstream(sheetCopy) << "p { color: blue; }\n";

  ::Run* text = FindTextStartingWith(view->GetCorvelDocument()->GetBodyRun(), u"Dear");
  ASSERT_NE(text, nullptr);
  text->PrependText(u"Changed: ");
  view->GetCorvelDocument()->SetModifiedFlag(TRUE);
  ASSERT_TRUE(view->GetCorvelDocument()->DoFileSave()) << messages_;
  EXPECT_EQ(workspace->ProcessEvent(ws_event::kSaveAndPublish), 1) << messages_;
  PumpUntilIdle();
  EXPECT_NE(ReadText(page).find("Changed: Dear reader"), std::string::npos)
      << ReadText(page) << messages_ << pl::ToUtf8(view->GetCorvelDocument()->GetPathName().View()) << " "
      << DraftText(view);
  EXPECT_EQ(ReadText(sheet), "p { color: blue; }\n") << "the sheet goes back with the page";
  EXPECT_TRUE(messages_.empty()) << messages_;
}

// Closing a page from outside with unsaved changes asks about them: Yes
// writes them back to the user's file, No lets them go, and the window is
// not asked about them again.
TEST_F(DirectEditProgramTest, ClosingAPageFromOutsideWithUnsavedChangesPublishesThemOnYesAndDropsThemOnNo) {
  const struct {
    int answer;
    bool written;
  } cases[] = {{IDYES, true}, {IDNO, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    const std::filesystem::path folder = scratch_ / ("closed-" + std::to_string(c.answer));
    std::filesystem::create_directories(folder);
    const std::filesystem::path page = folder / "memo.html";
    std::ofstream(page) << "<html><head><title>Memo</title></head><body><p>Plain words</p></body></html>\n";
    app_->OpenFileForDirectEdit(CString(pl::FromNative(page.string())));
    CorvelView* view = nullptr;
    WorkspaceManager* workspace = nullptr;
    ASSERT_TRUE(WaitFor(
        [&] {
          view = GetActiveCorvelView();
          workspace = view ? WorkspaceManager::FromWindow(view) : nullptr;
          return workspace && workspace->CurrentState() == kWorkspaceEdit &&
                 FindTextStartingWith(view->GetCorvelDocument()->GetBodyRun(), u"Plain");
        },
        settling_))
        << messages_;
    CorvelDoc* document = view->GetCorvelDocument();
    FindTextStartingWith(document->GetBodyRun(), u"Plain")->PrependText(u"Unsaved: ");
    document->SetModifiedFlag(TRUE);
    messages_.clear();
    answer_ = c.answer;
    EXPECT_EQ(workspace->ProcessEvent(ws_event::kClose), 1) << messages_;
    answer_ = IDOK;
    EXPECT_NE(messages_.find("memo.html"), std::string::npos) << "asked about the page: " << messages_;
    EXPECT_EQ(ReadText(page).find("Unsaved: Plain words") != std::string::npos, c.written) << ReadText(page);
    EXPECT_FALSE(document->IsModified()) << "nothing is left to ask about";
  }
}

// The editor's copy of a page from outside stands for the user's file: the
// watch names that file when the copy changes on disk, and when the file
// changed too, the reload takes the file's text into the copy first.
TEST_F(DirectEditProgramTest, TheWatchOverAPageFromOutsideNamesTheUsersFileAndTakesItsNewerText) {
  const std::filesystem::path folder = scratch_ / "watched";
  std::filesystem::create_directories(folder);
  const std::filesystem::path page = folder / "note.html";
  std::ofstream(page) << "<html><body><p>First words</p></body></html>\n";
  app_->OpenFileForDirectEdit(CString(pl::FromNative(page.string())));
  CorvelView* view = nullptr;
  ASSERT_TRUE(WaitFor(
      [&] {
        view = GetActiveCorvelView();
        const WorkspaceManager* workspace = view ? WorkspaceManager::FromWindow(view) : nullptr;
        return workspace && workspace->CurrentState() == kWorkspaceEdit &&
               FindTextStartingWith(view->GetCorvelDocument()->GetBodyRun(), u"First");
      },
      settling_))
      << messages_;
  CorvelDoc* document = view->GetCorvelDocument();
  std::string copyPath;
  pl::ToNative(document->GetPathName().View(), pl::PathLookup::kLexical, copyPath);
  ASSERT_NE(std::filesystem::path(copyPath), page) << "the editor works on a copy";
  int& synch = GetPrefsModel().externalSync.synchType;
  const int formerSynch = synch;

  // An outside editor rewrote the copy: the question names the user's file.
  synch = 2;
  std::ofstream(copyPath) << "<html><body><p>Outside words, a longer text</p></body></html>\n";
  messages_.clear();
  answer_ = IDYES;
  CheckOpenDocumentsForOutsideChanges(false, 0);
  // The user's file by its own path, never the drive form.
  EXPECT_NE(messages_.find(page.string()), std::string::npos) << messages_;
  EXPECT_EQ(messages_.find(pl::ToUtf8(pl::FromNative(page.string()))), std::string::npos) << messages_;
  EXPECT_NE(FindTextStartingWith(document->GetBodyRun(), u"Outside"), nullptr);

  // The user's file changed after the copy did: the reload brings its text.
  synch = 1;
  std::ofstream(copyPath) << "<html><body><p>Copy words, longer again than before</p></body></html>\n";
  std::filesystem::last_write_time(copyPath, std::filesystem::last_write_time(page) - std::chrono::hours(1));
  std::ofstream(page) << "<html><body><p>Newest words in the user's file</p></body></html>\n";
  messages_.clear();
  CheckOpenDocumentsForOutsideChanges(false, 0);
  EXPECT_TRUE(messages_.empty()) << messages_;
  EXPECT_NE(FindTextStartingWith(document->GetBodyRun(), u"Newest"), nullptr);
  synch = formerSynch;
  answer_ = IDOK;
}

// A frameset named at start-up is shown while the start page may still be
// loading: the user is asked which of its frames to edit once the frameset
// itself has loaded, and the chosen frame's page is edited.
TEST_F(DirectEditProgramTest, AFramesetNamedAtStartUpAsksWhichFrameToEditAndEditsTheChosenPage) {
  const std::filesystem::path folder = scratch_ / "frames";
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "nav.html") << "<html><head><title>Nav</title></head><body><p>Nav words</p></body></html>\n";
  std::ofstream(folder / "main.html")
      << "<html><head><title>Main</title></head><body><p>Main words</p></body></html>\n";
  const std::filesystem::path page = folder / "index.html";
  std::ofstream(page)
      << "<html><head><title>Set</title></head><frameset cols=\"180,*\">"
         "<frame src=\"nav.html\" name=\"nav\"><frame src=\"main.html\" name=\"main\"></frameset></html>\n";
  std::vector<std::string> captions;
  StopProgram();
  pl::SetDialogAutomation([&](HWND dialog) {
    if (pl::DialogEnded(dialog)) return;
    WCHAR text[100] = {};
    ::GetWindowTextW(dialog, text, 100);
    captions.push_back(pl::ToUtf8(std::u16string_view(text)));
    // The larger frame is proposed.
    ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
  });
  commandLine_ = "\"" + page.string() + "\"";
  StartProgram();
  CorvelView* view = nullptr;
  const WorkspaceManager* workspace = nullptr;
  const bool edited = WaitFor(
      [&] {
        view = GetActiveCorvelView();
        workspace = view ? WorkspaceManager::FromWindow(view) : nullptr;
        return workspace && workspace->CurrentState() == kWorkspaceEdit &&
               FindTextStartingWith(view->GetCorvelDocument()->GetBodyRun(), u"Main");
      },
      settling_);
  pl::SetDialogAutomation(nullptr);
  EXPECT_EQ(captions, std::vector<std::string>{"Choose a Frame"});
  ASSERT_TRUE(edited) << messages_;
  EXPECT_EQ(workspace->CurrentURL(), SiteAddressOf(folder / "main.html"));
  EXPECT_TRUE(messages_.empty()) << messages_;
}

}  // namespace
