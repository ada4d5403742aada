// Review copies from a running program's window: a draft of a page of a
// loopback FTP site is mailed for review and previewed in the browser from
// the Page menu, and a link of the workspace's pages leaves through the
// same hand-off. The mail launcher and the desktop's opener are scripts
// that record what they are given; every check reads the server's files.
// The same site has an earlier version of its page put back, a frame of a
// frameset page chosen for editing, and a file of the local disk published.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "SiteFTP/definitions/site_list.h"
#include "SiteManager/site_manager.h"
#include "SiteManager/workflow/page_notes.h"
#include "engine/document/core/cz_corvel_doc.h"
#include "platform/base/strings/utf.h"
#include "platform/commctrl/list_view.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "platform/fs/file_url.h"
#include "platform/fs/native_path.h"
#include "platform/fs/test_files.h"
#include "platform/net/loopback_http_server.h"
#include "platform/net/verir/ftp_test_server.h"
#include "script/runtime/js_evaluate.h"
#include "script/runtime/js_interp.h"
#include "server/admin/records/admin_settings.h"
#include "server/admin/records/group_settings.h"
#include "shell/dialogs/optional/optional_dialog.h"
#include "testing/loopback_ftp_site.h"
#include "testing/shared_settings_file.h"
#include "testing/workspace_program.h"
#include "workflow/dialogs/frame_picker_dialog.h"
#include "workflow/dialogs/revert_dialog.h"
#include "workflow/script/quit_with_drafts.h"
#include "workflow/workspace/workspace_manager.h"

// Named: the program tests share unity batches.
namespace review_copies_program_test {

namespace fs = std::filesystem;

// Runs the workspace program against one folder that is written over FTP and read back over HTTP,
// so an upload can be browsed at once and checked as a plain file. The fixture puts recording
// scripts in the places of the mail launcher and the desktop's opener, registers a site on that
// folder, and answers dialogs by automation. A test brings a page up with EditPage or BrowsePage,
// starts commands through the script text of the real menu file, then checks the server's folder,
// the recorded arguments and the collected messages. Tests whose dialogs need more than one fixed
// button install an automation of their own over the one from SetUp.
class ReviewCopiesProgramTest : public WorkspaceRunningProgramTest {
 protected:
  // The environment is changed before the base set-up runs, so whatever that set-up starts already
  // finds the recording scripts. The site comes after it, because CSites and the scratch folder
  // are used here only once the base is ready.
  void SetUp() override {
    for (const char* name : {"PATH", "QUILLORY_OPENER"}) {
      const char* value = std::getenv(name);
      // An unset variable is kept as nullopt and not as an empty string, so that TearDown can
      // unset it again instead of leaving it defined but empty.
      saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
    const char* path = std::getenv("PATH");
    // The scripts' folder goes in front, so the recording xdg-email is found before an installed
    // one. The old path stays behind it, since the scripts themselves need mv; with no PATH at
    // all, /usr/bin:/bin serves for that.
    setenv("PATH", (launchers_ / "bin:" + (path ? path : "/usr/bin:/bin")).c_str(), 1);
    Recorder("xdg-email");
    // Unlike xdg-email, which is looked up by name along PATH, the opener is given by its full
    // path, which Recorder returns.
    setenv("QUILLORY_OPENER", Recorder("opener").c_str(), 1);
    RunningProgramTest::SetUp();
    fs::create_directories(ftp_.root() + "/www");
    std::ofstream(ftp_.root() + "/www/page.htm")
        << "<html><head><title>Opening hours</title></head><body><p>live</p></body></html>";
    const fs::path local = scratch_ / "sites/ann";
    // The site's web address is the HTTP server and its FTP port belongs to the server whose
    // folder HTTP reads, so both ways reach the same files. The local copies go under the scratch
    // folder.
    auto site =
        MakeWwwFtpSite(u"Test Review Copies", http_.Url("/"), local, ftp_.port(), {u"Ann", u"Ann", u"ann@site.test"});
    site->editableFolders = {CString(u"/")};
    CSites::Get().AddSite(std::move(site));
    // Notes the message text of each dialog as a line of dialogs_ and presses button_. The member
    // is read when the dialog comes up, so a test can change the answer between two commands
    // without installing a new automation.
    pl::SetDialogAutomation([this](HWND dialog) {
      dialogs_ += pl::ToUtf8(dlgtest::TextOf(GetDlgItem(dialog, kOptionalMessageId))) + "\n";
      SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(button_, BN_CLICKED),
                   reinterpret_cast<LPARAM>(GetDlgItem(dialog, button_)));
      // Pressing the button may already have ended the dialog; its messages are pumped only while
      // it is still open.
      if (!pl::DialogEnded(dialog)) dlgtest::Pump(dialog);
    });
  }
  // The base is taken down first, while the environment still points at the scripts; only then
  // does each variable get its old value or become unset again.
  void TearDown() override {
    WorkspaceRunningProgramTest::TearDown();
    for (const auto& [name, value] : saved_) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
  }

  // Writes an executable shell script that records its arguments, one a line, in name.args. It
  // writes to a .part file and renames it at the end, so a reader that sees name.args sees the
  // whole record and not a half-written one. The returned path is where the script lies.
  std::string Recorder(const std::string& name) {
    const std::string out = launchers_ / (name + ".args");
    const std::string file =
        launchers_.Write("bin/" + name, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + out +
                                            ".part'\nmv '" + out + ".part' '" + out + "'\n");
    chmod(file.c_str(), 0755);
    return file;
  }
  // What the launcher was handed, one argument a line; empty when it never
  // ran.
  std::string Handed(const std::string& name) {
    const std::string out = launchers_ / (name + ".args");
    // The launcher runs as a process of its own, so its record can appear after the command has
    // returned. A launch that never comes costs the full wait and then gives an empty string.
    WaitFor([&] { return fs::exists(out); }, settling_, std::chrono::seconds(5));
    if (!fs::exists(out)) return std::string();
    std::string text = pl::ReadFileBytes(out);
    // The record is used up by reading it, so the next call can only see a later launch. A test
    // that hands over two links in turn relies on this.
    fs::remove(out);
    // Only the newline after the last argument is dropped; newlines between arguments stay, so a
    // single argument compares equal to the plain text.
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
  }

  // Takes the script of a menu item's attribute straight from the program's menu file and runs it
  // on the page, so the tests follow the menu as it is configured. The file is searched as text,
  // not parsed: the attribute has to stand after the id within the same item, or the search would
  // run on into a later item.
  std::string RunMenuItem(CorvelDoc* page, const char* id, const char* attribute) {
    const std::string menus = pl::ReadFileBytes(pl::SourceDir() + "/config/Menus/czmenus.xml");
    const size_t item = menus.find(std::string("id=\"") + id + "\"");
    EXPECT_NE(item, std::string::npos) << id;
    // The added 2 steps over the equals sign and the opening quote: for command, 7 + 2 = 9
    // characters from the match to the first one of the script. The value ends at the next double
    // quote.
    const size_t start = menus.find(std::string(attribute) + "=\"", item) + std::string(attribute).size() + 2;
    std::string script = menus.substr(start, menus.find('"', start) - start);
    // Script operators are escaped in the XML, so two escaped ampersands in a row become the &&
    // that the evaluator needs. Only this one entity is turned back; an item whose script uses
    // another would need it added here.
    for (size_t at = script.find("&amp;"); at != std::string::npos; at = script.find("&amp;"))
      script.replace(at, 5, "&");
    return RunScript(page, script);
  }
  // Page > Revert..., a command file's item, asked and run through the
  // program's menus.
  std::string RunRevertItem(CorvelDoc* page, const char* attribute) {
    // Only the word enabled asks for the item's state; any other attribute name runs the command.
    return RunScript(page, std::string(attribute) == "enabled" ? "tl.isMenuItemEnabled('TLMenu_Page_Revert')"
                                                               : "tl.doMenuCommand('TLMenu_Page_Revert')");
  }
  // Makes the page the current document before evaluating, so that menu scripts which ask for the
  // current document get this one. The result comes back as text, which is why callers compare
  // with the strings true and false.
  std::string RunScript(CorvelDoc* page, const std::string& script) {
    SetJSCurrentDocument(page);
    CString result;
    JSEvaluateInDocument(nullptr, page, std::u16string(pl::FromUtf8(script)).c_str(), u"page-menu.js", CString(), 1,
                         u"test", &result, 0, true, true, true, true, 0, false);
    return pl::ToUtf8(result.View());
  }

  // The server's folders of temporary copies.
  std::vector<std::string> CopyFolders() const {
    // Looks only at folders directly under www, and knows them by the _QVtmp in their names. The
    // order is that of the directory listing, so callers with more than one folder should go by
    // count or name and not by position.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(ftp_.root() + "/www"))
      if (entry.is_directory() && entry.path().filename().string().find("_QVtmp") != std::string::npos)
        names.push_back(entry.path().filename().string());
    return names;
  }

  // Holds the scripts and their records, and also the files that later tests use as files of the
  // user's own disk, since it lies apart from the site's local folder.
  pl::ScratchFolder launchers_{"review-launchers"};
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
  std::string dialogs_;
  int button_ = IDOK;
  // Declared before http_, whose handler reads this server's root. Members are destroyed in
  // reverse order, so the HTTP server goes first and cannot be asked for a page after the folder's
  // owner is gone.
  QVVerIR::testing::FtpTestServer ftp_;
  // The page on the server taken as a draft in a new window's workspace.
  WorkspaceManager* EditPage(CZCorvelFrame*& frame) {
    // The frame goes back through the reference, because callers need its document for further
    // menu commands. A null result means that the window, the page load or the change to editing
    // did not come about in time.
    frame = OpenPage("start.html", "<html><body><p>start</p></body></html>");
    auto* workspace = frame ? dynamic_cast<WorkspaceManager*>(frame->Workspace()) : nullptr;
    if (workspace == nullptr) return nullptr;
    Settle();
    const CString page(pl::FromUtf8(http_.Url("/page.htm")));
    workspace->GoToURL(page, kWorkspaceBrowse, 1, 0);
    // Waits for the new address and for an idle browser together, so the Edit command below meets
    // the loaded page and not the start page or one still on its way.
    if (!WaitFor([&] { return URLsEqual(workspace->CurrentURL(), page) && !workspace->Browser()->IsBusy(); },
                 settling_))
      return nullptr;
    RunMenuItem(frame->DocumentViewDocument(), "TLMenu_Page_Edit", "command");
    return WaitFor([&] { return workspace->CurrentState() == kWorkspaceEdit; }, settling_) ? workspace : nullptr;
  }

  // The page on the server browsed in a new window's workspace.
  WorkspaceManager* BrowsePage(CZCorvelFrame*& frame, const std::string& name) {
    // Takes the same way as EditPage but stops once the page is loaded, leaving the workspace in
    // browsing for tests that start from a live page.
    frame = OpenPage("start.html", "<html><body><p>start</p></body></html>");
    auto* workspace = frame ? dynamic_cast<WorkspaceManager*>(frame->Workspace()) : nullptr;
    if (workspace == nullptr) return nullptr;
    Settle();
    const CString page(pl::FromUtf8(http_.Url("/" + name)));
    workspace->GoToURL(page, kWorkspaceBrowse, 1, 0);
    return WaitFor([&] { return URLsEqual(workspace->CurrentURL(), page) && !workspace->Browser()->IsBusy(); },
                   settling_)
               ? workspace
               : nullptr;
  }
  // Sends the dialog the same WM_COMMAND a pressed button would send, without needing the window
  // to be visible or focused.
  static void Click(HWND dialog, int id) {
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
    if (!pl::DialogEnded(dialog)) dlgtest::Pump(dialog);
  }
  std::string ServerFile(const std::string& name) const { return pl::ReadFileBytes(ftp_.root() + "/www/" + name); }
  // The user's role on the site may publish and edit the whole site, or,
  // given a folder for new pages, the root and that folder; the server's
  // settings file keeps that role when the site is checked before
  // publishing.
  CSiteInfo* LetTheUserPublish(const std::string& newPagesFolder = std::string()) {
    // The role is set up twice, in the objects in memory and in the settings file on the server.
    // Both must say the same, because the check before publishing reads the server's file and
    // would otherwise replace the rights given here.
    CSiteInfo* site = CSites::Get().GetAt(0);
    site->m_GroupName = u"writers";
    auto settings = std::make_unique<CZAdminSettings>(false, site->m_RootURL);
    auto role = std::make_unique<CZGroupSettings>(false);
    role->SetName(u"Writers");
    std::string folders;
    if (!newPagesFolder.empty()) {
      // Full access has to be off for the list to count. The folders are expanded only after the
      // list is filled, as the expansion works from it.
      role->group_full_edit_access = false;
      role->group_edit_access_list = {CString(u"/"), CString(pl::FromUtf8("/" + newPagesFolder + "/"))};
      role->ExpandEditableFolders();
      // The two forms write the folder differently: for docs the object in memory holds /docs/
      // while the file holds docs without slashes. Without a folder this text stays empty and the
      // role in the file carries only its name.
      folders =
          "<group_full_edit_access value='false' /><group_edit_access_list>"
          "<group_edit_access_list_item value='/' /><group_edit_access_list_item value='" +
          newPagesFolder + "' /></group_edit_access_list>";
    }
    settings->roles.push_back(std::move(role));
    site->SetAdminSettings(std::move(settings));
    site->hasSharedSettings = true;
    fs::create_directories(ftp_.root() + "/www/_qv");
    // Opened as binary so that the line ends written below reach the file exactly as they stand.
    std::ofstream(ftp_.root() + "/www/_qv/qlhub00112233445566778.qsi", std::ios::binary)
        << "<?xml version='1.0' encoding='utf-8'?>\r\n\r\n"
           "<orvanel_tessaline_hub write_vers_major='3' read_vers_major='5' read_vers_minor='1'>\r\n"
           "<group_list><group_list_item><group_name value='Writers' />"
        << folders
        << "</group_list_item></group_list>\r\n"
           "</orvanel_tessaline_hub>\r\n";
    return site;
  }
  std::vector<std::string> RollbackCopies() const {
    std::vector<std::string> names;
    // The folder exists only once a copy was kept, and a directory iterator on a missing folder
    // would throw; no folder therefore counts as no copies.
    if (!fs::exists(ftp_.root() + "/www/_baks")) return names;
    for (const auto& entry : fs::directory_iterator(ftp_.root() + "/www/_baks"))
      if (entry.path().extension() == ".bak") names.push_back(entry.path().filename().string());
    return names;
  }

  // Reads the file anew for each request, so a page published over FTP is what the next load
  // shows. Everything is served as HTML, which is enough for the pages browsed here.
  pl::LoopbackHttpServer http_{[this](const pl::LoopbackRequest& request) {
    pl::LoopbackResponse response;
    response.headers = {{"Content-Type", "text/html"}};
    response.body = pl::ReadFileBytes(ftp_.root() + "/www" + request.target);
    return response;
  }};
};

TEST_F(ReviewCopiesProgramTest, ThePageMenuMailsAReviewCopyAndShowsAPreviewOfTheDraft) {
  CZCorvelFrame* frame = nullptr;
  WorkspaceManager* workspace = EditPage(frame);
  ASSERT_NE(workspace, nullptr) << messages_;
  // The site keeps no rollback copies, and a page with a draft is not
  // reverted.
  EXPECT_EQ(RunRevertItem(frame->DocumentViewDocument(), "enabled"), "false");
  // Emptied so that the text found below can only come from the revert command and not from
  // opening the page.
  messages_.clear();
  RunRevertItem(frame->DocumentViewDocument(), "command");
  EXPECT_NE(messages_.find("Publish or cancel the draft"), std::string::npos) << messages_;

  ASSERT_EQ(RunMenuItem(frame->DocumentViewDocument(), "TLMenu_Page_EmailReview", "enabled"), "true");
  RunMenuItem(frame->DocumentViewDocument(), "TLMenu_Page_EmailReview", "command");
  Settle();
  const std::vector<std::string> reviewFolders = CopyFolders();
  ASSERT_EQ(reviewFolders.size(), 1u) << messages_ << dialogs_;
  // A search that may only match at position 0 is a test for a prefix. The folder is named after
  // the page, with the dot of page.htm turned into an underscore, followed by the marker that
  // CopyFolders looks for.
  EXPECT_EQ(reviewFolders[0].rfind("page_htm_QVtmp", 0), 0u);
  EXPECT_NE(pl::ReadFileBytes(ftp_.root() + "/www/" + reviewFolders[0] + "/page.htm").find("Opening hours"),
            std::string::npos)
      << "the draft's copy is on the server";
  const std::string mail = Handed("xdg-email");
  // The page's title goes into the subject percent-encoded: decoded it reads "Please review:
  // Opening hours". The encoding matters because a bare space or ampersand would break the mailto
  // address.
  EXPECT_EQ(mail.rfind("mailto:?subject=Please%20review%3A%20Opening%20hours&body=", 0), 0u) << mail;
  // The copy's address stands inside the mail body, so even its slashes are encoded: /page.htm
  // appears as %2Fpage.htm.
  EXPECT_NE(mail.find(reviewFolders[0] + "%2Fpage.htm"), std::string::npos) << mail;
  EXPECT_NE(dialogs_.find("A temporary copy of this page"), std::string::npos) << "the first review asks: " << dialogs_;

  RunMenuItem(frame->DocumentViewDocument(), "TLMenu_Page_BrowserPreview", "command");
  Settle();
  const std::string shown = Handed("opener");
  // One folder is the review copy from before, the other the preview. The review copy has to
  // survive the preview, as its address is already in the mail.
  ASSERT_EQ(CopyFolders().size(), 2u) << messages_;
  EXPECT_NE(shown.find("/page_htm_QVtmp"), std::string::npos) << shown;
  EXPECT_EQ(shown.find(reviewFolders[0]), std::string::npos) << "the preview has a folder of its own";
  EXPECT_EQ(shown.substr(shown.size() - 9), "/page.htm");

  // Publishing takes the temporary copies down.
  RunMenuItem(frame->DocumentViewDocument(), "TLMenu_Page_Publish", "command");
  // The return to browsing marks the end of the publish, so the folders are counted only after it;
  // counting sooner could catch copies that are still being removed.
  ASSERT_TRUE(WaitFor([&] { return workspace->CurrentState() == kWorkspaceBrowse; }, settling_))
      << messages_ << dialogs_;
  EXPECT_TRUE(CopyFolders().empty()) << messages_;
}

TEST_F(ReviewCopiesProgramTest, WorkspaceLinksToTheWebAndMailLeaveThroughTheDesktop) {
  CZCorvelFrame* frame = OpenPage("start.html", "<html><body><p>start</p></body></html>");
  ASSERT_NE(frame, nullptr);
  auto* workspace = dynamic_cast<WorkspaceManager*>(frame->Workspace());
  ASSERT_NE(workspace, nullptr);
  workspace->OpenLink(u"mailto:bo@site.test");
  // Reading the record also removes it, so the second check below cannot pass on this first link.
  EXPECT_EQ(Handed("opener"), "mailto:bo@site.test");
  workspace->OpenLink(u"https://www.site.test/help.htm");
  EXPECT_EQ(Handed("opener"), "https://www.site.test/help.htm");
}

TEST_F(ReviewCopiesProgramTest, QuittingWithADraftRemindsAndNoKeepsTheProgramAndTheDraft) {
  // The result is 1 when the program may quit and 0 when it has to stay.
  EXPECT_EQ(ConfirmQuitWithOpenDrafts(), 1) << "no drafts, no question";
  EXPECT_EQ(dialogs_, "");
  CZCorvelFrame* frame = nullptr;
  WorkspaceManager* workspace = EditPage(frame);
  ASSERT_NE(workspace, nullptr) << messages_;
  dialogs_.clear();
  // Takes effect through the automation from SetUp, which presses No at the next dialog, the
  // reminder about drafts.
  button_ = IDNO;
  EXPECT_EQ(ConfirmQuitWithOpenDrafts(), 0);
  EXPECT_NE(dialogs_.find("You have drafts that are not published yet"), std::string::npos) << dialogs_;
  EXPECT_EQ(workspace->CurrentState(), kWorkspaceEdit) << "nothing was closed";
  button_ = IDOK;
  EXPECT_EQ(ConfirmQuitWithOpenDrafts(), 1);
  EXPECT_EQ(workspace->CurrentState(), kWorkspaceEdit) << "a draft of an ordinary site stays open for the next run";
}

TEST_F(ReviewCopiesProgramTest, QuittingClosesADirectEditDraftAndACancelledSaveQuestionStopsTheQuit) {
  CZCorvelFrame* frame = nullptr;
  WorkspaceManager* workspace = EditPage(frame);
  ASSERT_NE(workspace, nullptr) << messages_;
  CSiteInfo* site = CSites::Get().GetAt(0);
  site->m_IsTemporary = true;  // its pages are edited in place
  // Marks the draft as changed, so that closing it has something to ask about.
  frame->DocumentViewDocument()->SetModifiedFlag(TRUE);
  // The window has gone on to another page: the quit shows the draft again
  // before it asks about its changes.
  std::ofstream(ftp_.root() + "/www/other.htm") << "<html><body><p>other</p></body></html>";
  const CString other(pl::FromUtf8(http_.Url("/other.htm")));
  workspace->GoToURL(other, kWorkspaceBrowse, 1, 0);
  ASSERT_TRUE(
      WaitFor([&] { return URLsEqual(workspace->CurrentURL(), other) && !workspace->Browser()->IsBusy(); }, settling_));
  dialogs_.clear();
  messages_.clear();
  // Two questions come up here and are answered separately: the reminder is a dialog and still
  // gets OK from button_, while the save question arrives among messages_ and takes answer_. So
  // the quit is agreed to first and stopped only at the save.
  answer_ = IDCANCEL;
  EXPECT_EQ(ConfirmQuitWithOpenDrafts(), 0);
  EXPECT_NE(dialogs_.find("You have drafts that are not published yet"), std::string::npos) << dialogs_;
  EXPECT_NE(messages_.find("Save changes to"), std::string::npos) << messages_;
  Settle();
  EXPECT_EQ(workspace->CurrentState(), kWorkspaceEdit) << "the cancelled close keeps the page open";
  EXPECT_TRUE(URLsEqual(workspace->CurrentURL(), CString(pl::FromUtf8(http_.Url("/page.htm")))))
      << pl::ToUtf8(workspace->CurrentURL().View());
  CZFolderList drafts;
  CZSiteManager::GetInstance().ListAllDrafts(drafts);
  EXPECT_EQ(drafts.size(), 1u);

  // The same quit again, now with No to saving: the page closes, its changes are dropped and the
  // server keeps the live text.
  answer_ = IDNO;
  EXPECT_EQ(ConfirmQuitWithOpenDrafts(), 1) << messages_;
  EXPECT_TRUE(WaitFor([&] { return workspace->CurrentState() != kWorkspaceEdit; }, settling_)) << messages_;
  drafts.clear();
  CZSiteManager::GetInstance().ListAllDrafts(drafts);
  EXPECT_TRUE(drafts.empty()) << "the page was closed without saving";
  EXPECT_NE(ServerFile("page.htm").find("live"), std::string::npos);
  site->m_IsTemporary = false;
}

TEST_F(ReviewCopiesProgramTest, PageRevertPutsTheChosenEarlierVersionLive) {
  CSiteInfo* site = CSites::Get().GetAt(0);
  // The site's shared settings keep three earlier versions; the window reads
  // them from the server as it checks the site.
  constexpr char kHubName[] = "qlhub0123456789abcdef.qsi";
  // The settings go both to the server and to the site's local folder under the same name, and the
  // object in memory below gets the same number of versions, so all three agree on three.
  for (const fs::path& folder : {fs::path(ftp_.root()) / "www/_qv", fs::path(scratch_ / "sites/ann/_qv")})
    WriteSharedSettingsFile(folder, kHubName, "Test Review Copies", "Editors",
                            {"<revision_history_levels value='3' />"});
  site->m_HubFileName = CString(pl::FromUtf8(kHubName));
  site->m_GroupName = u"Editors";
  auto settings = std::make_unique<CZAdminSettings>(false, site->m_RootURL);
  settings->revision_history_levels = 3;
  site->SetAdminSettings(std::move(settings));
  site->hasSharedSettings = true;
  fs::create_directories(ftp_.root() + "/www/_baks");
  // The number after the page's name counts the copies upwards, so 0001 is older than 0002. The
  // dialog lists the newest first: row 0 is 0002 and row 1 is 0001.
  std::ofstream(ftp_.root() + "/www/_baks/page.htm.0001.aaaa.bak") << "<html><body><p>first</p></body></html>";
  std::ofstream(ftp_.root() + "/www/_baks/page.htm.0002.bbbb.bak") << "<html><body><p>second</p></body></html>";
  CZCorvelFrame* frame = nullptr;
  WorkspaceManager* workspace = BrowsePage(frame, "page.htm");
  ASSERT_NE(workspace, nullptr) << messages_;
  ASSERT_EQ(RunRevertItem(frame->DocumentViewDocument(), "enabled"), "true") << messages_;
  int rows = -1;
  // Has to be worked out inside the automation, because the preview's download exists only while
  // the dialog is open; afterwards the test checks that it is gone.
  bool previewed = false;
  pl::SetDialogAutomation([&](HWND dialog) {
    const HWND list = GetDlgItem(dialog, RevertDialog::kVersionList);
    // Only the revert dialog has the version list; other dialogs that come up on the way are
    // simply confirmed.
    if (list == nullptr) return Click(dialog, IDOK);
    rows = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    LVITEMW item{};
    // The list view changes only the state bits named in the mask, so this selects the row and
    // leaves its other states alone.
    item.stateMask = LVIS_SELECTED;
    item.state = LVIS_SELECTED;
    SendMessageW(list, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&item));  // the older copy
    // The selection loads the preview, so the dialog gets to handle its messages before the
    // downloaded file is read.
    dlgtest::Pump(dialog);
    // Shown from a download in the local folder; the server's copy stays.
    previewed = pl::ReadFileBytes(scratch_ / "sites/ann/page.bak.0001.aaaa.htm").find("first") != std::string::npos &&
                !fs::exists(ftp_.root() + "/www/page.bak.0001.aaaa.htm") &&
                fs::exists(ftp_.root() + "/www/_baks/page.htm.0001.aaaa.bak");
    Click(dialog, RevertDialog::kRevertButton);
  });
  RunRevertItem(frame->DocumentViewDocument(), "command");
  Settle();
  // Still -1 if the revert dialog never came up, which tells that case apart from a dialog with an
  // empty list.
  EXPECT_EQ(rows, 2) << messages_;
  EXPECT_TRUE(previewed) << "the selected copy is shown in the dialog's preview";
  EXPECT_FALSE(fs::exists(scratch_ / "sites/ann/page.bak.0001.aaaa.htm")) << "the preview's download went";
  EXPECT_NE(ServerFile("page.htm").find("first"), std::string::npos) << messages_;
  const std::vector<std::string> copies = RollbackCopies();
  // There were two copies before, and the live page was added as 0003, so a count of two means
  // that one of the earlier copies is gone.
  EXPECT_EQ(copies.size(), 2u);
  bool keptLive = false;
  for (const std::string& name : copies)
    if (name.rfind("page.htm.0003.", 0) == 0) keptLive = ServerFile("_baks/" + name).find("live") != std::string::npos;
  EXPECT_TRUE(keptLive) << "the page that was live is the newest copy";
  CString owner;
  // A result of 0 means that nobody holds the lock on the live page.
  EXPECT_EQ(CZSiteManager::GetInstance().GetLockOwnerName(CString(pl::FromUtf8(http_.Url("/page.htm"))), kLocationLive,
                                                          owner),
            0)
      << "the page's lock went with the dialog";

  // The item is enabled again first, so the false further down can only come from the change to
  // the in-box.
  ASSERT_EQ(RunRevertItem(frame->DocumentViewDocument(), "enabled"), "true") << messages_;
  workspace->RequestState(kWorkspaceInBox, false);
  Settle();
  ASSERT_EQ(workspace->CurrentState(), kWorkspaceInBox);
  EXPECT_EQ(RunRevertItem(frame->DocumentViewDocument(), "enabled"), "false") << "nothing is reverted from the in-box";
}

TEST_F(ReviewCopiesProgramTest, EditingAFramesetPageAsksForTheFrameAndEditsTheChosenOne) {
  CSites::Get().GetAt(0)->hasSharedSettings = true;  // the role edits the whole site
  for (const char* name : {"left.htm", "main.htm"})
    std::ofstream(ftp_.root() + "/www/" + name) << "<html><body><p>" << name << "</p></body></html>";
  std::ofstream(ftp_.root() + "/www/frames.htm")
      << "<html><head><title>Frames</title></head><frameset cols=\"30%,70%\">"
         "<frame src=\"left.htm\" name=\"left\"><frame src=\"main.htm\" name=\"main\"></frameset></html>";
  CZCorvelFrame* frame = nullptr;
  WorkspaceManager* workspace = BrowsePage(frame, "frames.htm");
  ASSERT_NE(workspace, nullptr) << messages_;
  int rows = -1;
  pl::SetDialogAutomation([&](HWND dialog) {
    dialogs_ += pl::ToUtf8(dlgtest::TextOf(dialog)) + "\n";
    if (GetDlgItem(dialog, FramePickerDialog::kFrameListId)) {
      rows = static_cast<int>(SendDlgItemMessageW(dialog, FramePickerDialog::kFrameListId, LVM_GETITEMCOUNT, 0, 0));
      // Where no frame is preselected and OK is disabled, Cancel ends the dialog; the edit state
      // is then not reached and the assertion reports the row count.
      Click(dialog, IsWindowEnabled(GetDlgItem(dialog, IDOK)) ? IDOK : IDCANCEL);
      return;
    }
    Click(dialog, IDOK);
  });
  RunMenuItem(frame->DocumentViewDocument(), "TLMenu_Page_Edit", "command");
  ASSERT_TRUE(WaitFor([&] { return workspace->CurrentState() == kWorkspaceEdit; }, settling_))
      << "rows " << rows << ": " << messages_ << dialogs_;
  // One row for each frame of the frameset. The main frame takes 70% of the width against 30% for
  // the left one, so it is the one edited when the dialog is confirmed untouched.
  EXPECT_EQ(rows, 2);
  EXPECT_TRUE(URLsEqual(workspace->CurrentURL(), CString(pl::FromUtf8(http_.Url("/main.htm")))))
      << "the larger frame is preselected: " << pl::ToUtf8(workspace->CurrentURL().View());
}

TEST_F(ReviewCopiesProgramTest, AFramesetOfOneFrameIsPickedWithoutAskingOnlyInsideASite) {
  std::ofstream(ftp_.root() + "/www/main.htm") << "<html><body><p>main</p></body></html>";
  // A file address in the launchers' folder, outside both the site's web address and its local
  // folder.
  const std::string outside =
      pl::ToUtf8(pl::PathToFileURL(pl::FromUtf8(launchers_.Write("away/main.htm", "<p>not in a site</p>"))));
  std::ofstream(ftp_.root() + "/www/one.htm")
      << "<html><frameset rows=\"*\"><frame src=\"main.htm\"></frameset></html>";
  std::ofstream(ftp_.root() + "/www/away.htm")
      << "<html><frameset rows=\"*\"><frame src=\"" << outside << "\"></frameset></html>";
  // Counts the dialogs of both halves of the test; it must stay 0, since neither the accepted
  // frame nor the refused one may lead to a question.
  int asked = 0;
  pl::SetDialogAutomation([&](HWND dialog) {
    ++asked;
    Click(dialog, IDCANCEL);
  });
  CZCorvelFrame* frame = nullptr;
  WorkspaceManager* workspace = BrowsePage(frame, "one.htm");
  ASSERT_NE(workspace, nullptr) << messages_;
  CString address, identifier, number;
  // 1 means that a frame was picked and the three values are filled in; -1 further down means that
  // there is none to pick. The number is the frame's index as text, 0 for the only one.
  ASSERT_EQ(workspace->PickFrame(address, identifier, number), 1);
  EXPECT_TRUE(URLsEqual(address, CString(pl::FromUtf8(http_.Url("/main.htm")))));
  EXPECT_EQ(number, CString(u"0"));
  const CString away(pl::FromUtf8(http_.Url("/away.htm")));
  workspace->GoToURL(away, kWorkspaceBrowse, 1, 0);
  ASSERT_TRUE(
      WaitFor([&] { return URLsEqual(workspace->CurrentURL(), away) && !workspace->Browser()->IsBusy(); }, settling_));
  EXPECT_EQ(workspace->PickFrame(address, identifier, number), -1);
  EXPECT_EQ(asked, 0);
}

TEST_F(ReviewCopiesProgramTest, APageFileOfTheLocalDiskIsRefusedAndAnotherFileIsPublishedWithNoDraftLeft) {
  CSiteInfo* site = LetTheUserPublish();
  CZCorvelFrame* frame = nullptr;
  WorkspaceManager* workspace = BrowsePage(frame, "page.htm");
  ASSERT_NE(workspace, nullptr) << messages_;
  const std::string page = launchers_.Write("mine/notes.htm", "<p>a page</p>");
  const std::string text = launchers_.Write("mine/notes.txt", "plain notes");
  std::string chosen = page;
  int otherAnswer = IDOK;
  // A dialog with control 1148 gets the chosen path as its text and OK; each other dialog gets
  // otherAnswer. Both variables are captured by reference, so the runs below change them without a
  // new automation.
  pl::SetDialogAutomation([&](HWND dialog) {
    if (GetDlgItem(dialog, 1148)) {
      SetDlgItemTextW(dialog, 1148, pl::FromNative(chosen).c_str());
      return Click(dialog, IDOK);
    }
    Click(dialog, otherAnswer);
  });
  // The only site is made temporary, and such a site is not offered for publishing, so the command
  // ends with the message that there is none.
  site->m_IsTemporary = true;
  messages_.clear();
  RunMenuItem(frame->DocumentViewDocument(), "TLMenu_File_PublishLocal", "command");
  EXPECT_NE(messages_.find("None of your sites lets you publish files."), std::string::npos) << messages_;
  site->m_IsTemporary = false;

  messages_.clear();
  RunMenuItem(frame->DocumentViewDocument(), "TLMenu_File_PublishLocal", "command");
  // The refusal of the page file names the kinds that may be published; the dot at the end of the
  // searched text is the start of the first extension in that list.
  EXPECT_NE(messages_.find("cannot be published from your computer: ."), std::string::npos) << messages_;
  EXPECT_NE(messages_.find(".exe"), std::string::npos) << messages_;

  chosen = text;
  // The chooser still gets its file and OK, but the dialog after it is cancelled, so the publish
  // stops when the file is already chosen.
  otherAnswer = IDCANCEL;
  RunMenuItem(frame->DocumentViewDocument(), "TLMenu_File_PublishLocal", "command");
  Settle();
  CZFolderList drafts;
  CZSiteManager::GetInstance().ListAllDrafts(drafts);
  EXPECT_TRUE(drafts.empty()) << "a publish that did not happen leaves no draft: " << messages_;
  EXPECT_FALSE(fs::exists(ftp_.root() + "/www/notes.txt"));

  otherAnswer = IDOK;
  messages_.clear();
  RunMenuItem(frame->DocumentViewDocument(), "TLMenu_File_PublishLocal", "command");
  // The upload can finish after the command returns, so the file's arrival is waited for before
  // its content is compared.
  ASSERT_TRUE(WaitFor([&] { return fs::exists(ftp_.root() + "/www/notes.txt"); }, settling_))
      << "state " << site->GetConnectionState() << ": " << messages_;
  EXPECT_EQ(ServerFile("notes.txt"), "plain notes");
  Settle();
  drafts.clear();
  CZSiteManager::GetInstance().ListAllDrafts(drafts);
  EXPECT_TRUE(drafts.empty()) << "the published file is no draft any more";
  EXPECT_EQ(site->GetConnectionState(), kSiteEnabled);
}

TEST_F(ReviewCopiesProgramTest, ASwitchedOffSiteIsAskedAboutAfterEachFailedRetryAndTheFileGoesToTheNewPagesFolder) {
  CSiteInfo* site = LetTheUserPublish("docs");
  fs::create_directories(ftp_.root() + "/www/docs");
  CZCorvelFrame* frame = nullptr;
  WorkspaceManager* workspace = BrowsePage(frame, "page.htm");
  ASSERT_NE(workspace, nullptr) << messages_;
  const std::string text = launchers_.Write("mine/notes.txt", "plain notes");
  // The file chooser takes the file; the site picker, whose only site is
  // switched off and so not taken at once, is confirmed.
  pl::SetDialogAutomation([&](HWND dialog) {
    if (GetDlgItem(dialog, 1148)) SetDlgItemTextW(dialog, 1148, pl::FromNative(text).c_str());
    Click(dialog, IDOK);
  });
  int questions = 0;
  int yesAnswers = 0;
  // Says Yes to the first yesAnswers questions about the connection and No to the next one. Other
  // messages get OK, and all are added to messages_ so that a failed check can show them.
  pl::SetMessageBoxHook([&](const pl::MessageBoxRequest& request) {
    const std::string shown = pl::ToUtf8(request.text);
    messages_ += shown + "\n";
    if (shown.find("Test Review Copies is not connected") == std::string::npos) return IDOK;
    ++questions;
    return questions <= yesAnswers ? IDYES : IDNO;
  });
  // Nothing listens where the site now points: no retry connects.
  const CString reachable = site->m_RemoteAccess.m_Host;
  site->m_RemoteAccess.m_Host = u"127.0.0.1:1";
  site->SetConnectionState(kSiteSwitchedOff, CString());
  yesAnswers = 2;
  RunMenuItem(frame->DocumentViewDocument(), "TLMenu_File_PublishLocal", "command");
  Settle();
  // With two Yes answers the questions run Yes, failed retry, Yes, failed retry, No: three in all.
  EXPECT_EQ(questions, 3) << "asked again after each of the two failed retries: " << messages_;
  EXPECT_NE(site->GetConnectionState(), kSiteEnabled);
  CZFolderList drafts;
  CZSiteManager::GetInstance().ListAllDrafts(drafts);
  EXPECT_TRUE(drafts.empty()) << "No makes nothing";
  EXPECT_FALSE(fs::exists(ftp_.root() + "/www/notes.txt"));

  // With the server within reach again, the first retry connects and the
  // file goes out, into the role's folder for new pages.
  site->m_RemoteAccess.m_Host = reachable;
  // The count starts again, because the hook compares it with yesAnswers; left at 3, the next
  // question would be answered No at once.
  questions = 0;
  yesAnswers = 1;
  RunMenuItem(frame->DocumentViewDocument(), "TLMenu_File_PublishLocal", "command");
  ASSERT_TRUE(WaitFor([&] { return fs::exists(ftp_.root() + "/www/docs/notes.txt"); }, settling_)) << messages_;
  EXPECT_EQ(questions, 1) << messages_;
  EXPECT_EQ(site->GetConnectionState(), kSiteEnabled);
  EXPECT_EQ(ServerFile("docs/notes.txt"), "plain notes");
  // The role may also edit the root, so this shows that the folder for new pages was chosen over
  // it.
  EXPECT_FALSE(fs::exists(ftp_.root() + "/www/notes.txt"));
}

}  // namespace review_copies_program_test
