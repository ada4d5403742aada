// Publishing a draft in the running program: a page of a site on a
// loopback FTP server, edited as a draft that uses an image and a style
// sheet new to the site and links to a page new to the site, goes out with
// them in order (embedded files, style sheets, linked pages, the page), and
// lands in front of the recently published pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "SiteFTP/definitions/site_list.h"
#include "SiteManager/site_manager.h"
#include "SiteManager/site_manager_exception.h"
#include "SiteManager/states/file_state_manager.h"
#include "SiteManager/states/file_states.h"
#include "SiteManager/workflow/page_notes.h"
#include "foundation/strings/string_tables.h"
#include "media/browser/frame_content.h"
#include "platform/base/strings/utf.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "platform/fs/file_url.h"
#include "platform/fs/native_path.h"
#include "platform/fs/test_files.h"
#include "platform/net/loopback_http_server.h"
#include "platform/net/verir/ftp_test_server.h"
#include "script/api/application/application_neighbours.h"
#include "script/menus/frames/program_menus.h"
#include "script/menus/js_menu_manager.h"
#include "script/runtime/js_evaluate.h"
#include "script/runtime/js_interp.h"
#include "shell/dialogs/optional/optional_dialog.h"
#include "testing/loopback_ftp_site.h"
#include "testing/workspace_program.h"
#include "workflow/dialogs/aux_files_publish_dialog.h"
#include "workflow/dialogs/file_naming_dialog.h"
#include "workflow/dialogs/publish_choice_dialogs.h"
#include "workflow/workspace/pages/recent_pages.h"
#include "workflow/workspace/workspace_event_neighbours.h"
#include "workflow/workspace/workspace_events.h"
#include "workflow/workspace/workspace_manager.h"

// Named: the program tests share unity batches.
namespace draft_publishing_program_test {

namespace fs = std::filesystem;

// The static text of a message box shown as a dialog.
constexpr int kMessageBoxTextId = 0xFFFF;

// The site's shared settings: the user's role takes images of 1 KB at most.
constexpr char kLimitHubName[] = "qlhub00112233445566778.qsi";
constexpr char kLimitHubFile[] =
    "<?xml version='1.0' encoding='utf-8'?>\r\n\r\n"
    "<orvanel_tessaline_hub write_vers_major='3' read_vers_major='5' read_vers_minor='1'>\r\n"
    "\t<group_list>\r\n\t\t<group_list_item>\r\n\t\t\t<group_name value='Writers' />\r\n"
    "\t\t\t<group_full_edit_access value='true' />\r\n\t\t\t<new_unlimited_image_size value='false' />\r\n"
    "\t\t\t<new_max_image_size_k value='1' />\r\n\t\t</group_list_item>\r\n\t</group_list>\r\n"
    "</orvanel_tessaline_hub>\r\n";

// What the workspace gave the publishing server's notices.
struct NoticeCounts {
  int queued = 0;
  int sent = 0;
  int discarded = 0;
};
NoticeCounts g_notices;

class DraftPublishingProgramTest : public WorkspaceRunningProgramTest {
 protected:
  void SetUp() override {
    // The user's data folder, with the recently published pages, is the
    // test's own.
    const char* former = getenv("XDG_DATA_HOME");
    formerDataHome_ = former ? former : "";
    std::filesystem::create_directories(scratch_ / "data");
    setenv("XDG_DATA_HOME", (scratch_ / "data").c_str(), 1);
    RunningProgramTest::SetUp();
    fs::create_directories(ftp_.root() + "/www");
    std::ofstream(ftp_.root() + "/www/page.htm")
        << "<html><head><title>Live page</title></head><body>live</body></html>";
    local_ = scratch_ / "sites/ann";
    auto site =
        MakeWwwFtpSite(u"Test Publishing", http_.Url("/"), local_, ftp_.port(), {u"Ann", u"Ann", u"ann@site.test"});
    site->hasSharedSettings = true;
    site->editableFolders = {CString(u"/")};
    CSites::Get().AddSite(std::move(site));
  }

  void TearDown() override {
    RunningProgramTest::TearDown();
    if (formerDataHome_.empty())
      unsetenv("XDG_DATA_HOME");
    else
      setenv("XDG_DATA_HOME", formerDataHome_.c_str(), 1);
  }

  // The page on the server, opened in a new window and taken as a draft.
  WorkspaceManager* EditLivePage(const std::string& name, const std::string& markup) {
    std::ofstream(ftp_.root() + "/www/" + name) << markup;
    CZCorvelFrame* frame = OpenPage(name + ".html", "<html><body><p>start</p></body></html>");
    auto* workspace = frame ? dynamic_cast<WorkspaceManager*>(frame->Workspace()) : nullptr;
    if (workspace == nullptr) return nullptr;
    Settle();
    const CString page = Address(name);
    workspace->GoToURL(page, kWorkspaceBrowse, 1, 0);
    if (!WaitFor([&] { return URLsEqual(workspace->CurrentURL(), page) && !workspace->Browser()->IsBusy(); },
                 settling_))
      return nullptr;
    if (workspace->ProcessEvent(ws_event::kEdit) == 0) return nullptr;
    if (!WaitFor([&] { return workspace->CurrentState() == kWorkspaceEdit; }, settling_)) return nullptr;
    return workspace;
  }

  CString Address(const std::string& name) const { return CString(pl::FromUtf8(http_.Url("/" + name))); }
  static CString FileAddress(const fs::path& path) { return CString(pl::PathToFileURL(pl::FromNative(path.string()))); }
  // The notices counted instead of going to a publishing server, until the
  // program stops.
  static void CountNotices() {
    g_notices = NoticeCounts();
    WorkspaceEventNeighbours& events = GetWorkspaceEventNeighbours();
    events.queueNotice = [](const CString&, int) {
      ++g_notices.queued;
      return 0;
    };
    events.sendNotice = [](const CString&) { ++g_notices.sent; };
    events.discardNotice = [] { ++g_notices.discarded; };
  }
  // A file new to the site that goes out with the pages using it.
  void WriteNewDependency(const std::string& name, const std::string& content) {
    std::ofstream(local_ / name) << content;
    ASSERT_TRUE(SetFileDesignNote(Address(name), CString(note_keys::kCurrentState), u"new")) << name;
  }
  // Every dialog shown is recorded by its caption and message and handled
  // by the answer given for it (OK without one).
  void AnswerDialogs(const std::function<void(HWND)>& answer = nullptr) {
    pl::SetDialogAutomation([this, answer](HWND dialog) {
      shown_.push_back(dlgtest::TextOf(dialog) + u"|" + dlgtest::TextOf(GetDlgItem(dialog, kOptionalMessageId)));
      if (answer) answer(dialog);
      if (!pl::DialogEnded(dialog)) Click(dialog, IDOK);
    });
  }
  static void Click(HWND dialog, int id) {
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
    if (!pl::DialogEnded(dialog)) dlgtest::Pump(dialog);
  }
  // The shown dialogs whose caption or message holds the UI text of the key.
  int Shown(const char16_t* key) const {
    const std::u16string text(LookupLocalizedString(key));
    return static_cast<int>(std::count_if(shown_.begin(), shown_.end(), [&](const std::u16string& dialog) {
      return dialog.find(text) != std::u16string::npos;
    }));
  }

  static std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  fs::file_time_type LiveTime(const std::string& name) const {
    return fs::last_write_time(ftp_.root() + "/www/" + name);
  }

  QVVerIR::testing::FtpTestServer ftp_;
  pl::LoopbackHttpServer http_{[this](const pl::LoopbackRequest& request) {
    pl::LoopbackResponse response;
    response.headers = {{"Content-Type", "text/html"}};
    response.body = pl::ReadFileBytes(ftp_.root() + "/www" + request.target);
    return response;
  }};
  fs::path local_;
  std::vector<std::u16string> shown_;
  std::string formerDataHome_;
};

TEST_F(DraftPublishingProgramTest, ADraftGoesOutAfterItsImageStyleSheetAndLinkedPageAndIsListedFirst) {
  WorkspaceManager* workspace =
      EditLivePage("page.htm",
                   "<html><head><title>Edited page</title><link rel=\"stylesheet\" href=\"site.css\"></head><body>"
                   "<a href=\"other.htm\">other</a><img src=\"logo.gif\"><p>edited</p></body></html>");
  ASSERT_NE(workspace, nullptr) << messages_;
  const CString page = Address("page.htm");
  ASSERT_EQ(PageFileStateOf(page), kStateDraft);
  WriteNewDependency("logo.gif", "GIF89a");
  WriteNewDependency("site.css", "p { color: red }");
  WriteNewDependency("other.htm", "<html><head><title>Other page</title></head><body>other</body></html>");

  messages_.clear();
  AnswerDialogs();
  // Page > Publish, as the menu runs it.
  CorvelView* view = GetActiveCorvelView();
  ASSERT_NE(view, nullptr);
  CorvelDoc* draft = view->GetCorvelDocument();
  SetJSCurrentDocument(draft);
  CString result;
  ASSERT_EQ(JSEvaluateInDocument(nullptr, draft, u"tl.doMenuCommand('TLMenu_Page_Publish')", u"menu.js", CString(), 1,
                                 u"test", &result, 0, true, true, true, true, 0, false),
            0)
      << messages_;
  PumpUntilIdle();
  ASSERT_FALSE(shown_.empty());
  EXPECT_NE(shown_.back().find(u"Edited page"), std::u16string::npos) << "the success names the page";
  EXPECT_EQ(shown_.back().find(std::u16string(LookupLocalizedString(u"workspace/publish successful/title")) + u"|"), 0u)
      << "and is titled so";
  EXPECT_EQ(Shown(u"aux publish/dialog title"), 1) << "the new linked page is offered";
  for (const char* name : {"logo.gif", "site.css", "other.htm", "page.htm"})
    ASSERT_TRUE(fs::exists(ftp_.root() + "/www/" + name)) << name << messages_;
  EXPECT_LE(LiveTime("logo.gif"), LiveTime("site.css"));
  EXPECT_LE(LiveTime("site.css"), LiveTime("other.htm"));
  EXPECT_LE(LiveTime("other.htm"), LiveTime("page.htm"));
  EXPECT_FALSE(fs::exists(ftp_.root() + "/www/page.htm.LCK")) << "the lock went with the publish";
  EXPECT_TRUE(WaitFor([&] { return workspace->CurrentState() == kWorkspaceBrowse; }, settling_)) << "back to browsing";

  // What the welcome page lists, read back from the file every window
  // shares.
  CString recentFile;
  WorkspaceManager::GetRecentPagesFilePath(recentFile);
  RecentPages listed(recentFile, URLsEqual);
  listed.Load();
  const std::vector<Workspace::LinkInfo>& recent = listed.Pages();
  ASSERT_EQ(recent.size(), 2u);
  EXPECT_TRUE(URLsEqual(recent[0].address, page));
  EXPECT_EQ(recent[0].title, u"Edited page");
  EXPECT_EQ(recent[1].title, u"Other page");
}

// Page > Publish As: a new draft beside the page goes out under its own
// name and the page's draft is given up, the live page left as it was; a
// new draft that did not go out is removed and the page's draft comes back.
// A site made without shared settings, as the connection wizard makes it,
// keeps no earlier versions: the greyed Page > Revert... entry and the
// publish's success box say so, and who can change it.
TEST_F(DraftPublishingProgramTest, ASiteKeepingNoEarlierVersionsSaysSoInTheRevertEntryAndThePublish) {
  CSites::Get().GetAt(0)->hasSharedSettings = false;
  WorkspaceManager* workspace =
      EditLivePage("page.htm", "<html><head><title>Edited page</title></head><body><p>edited</p></body></html>");
  ASSERT_NE(workspace, nullptr) << messages_;
  CorvelDoc* draft = GetActiveCorvelView()->GetCorvelDocument();
  SetJSCurrentDocument(draft);
  CString enabled;
  ASSERT_EQ(JSEvaluateInDocument(nullptr, draft, u"tl.isMenuItemEnabled('TLMenu_Page_Revert')", u"menu.js", CString(),
                                 1, u"test", &enabled, 0, true, true, true, true, 0, false),
            0);
  EXPECT_EQ(enabled, u"false");
  const int revert = GetApplicationNeighbours().menuCommandOf(u"TLMenu_Page_Revert");
  ASSERT_GE(revert, 0);
  const std::string entry = pl::ToUtf8(ProgramMenuManager()->GetMenuText(static_cast<UINT>(revert)).View());
  EXPECT_NE(entry.find("keeps no earlier versions"), std::string::npos) << entry;
  EXPECT_NE(entry.find("administrator"), std::string::npos) << entry;

  AnswerDialogs();
  CString result;
  ASSERT_EQ(JSEvaluateInDocument(nullptr, draft, u"tl.doMenuCommand('TLMenu_Page_Publish')", u"menu.js", CString(), 1,
                                 u"test", &result, 0, true, true, true, true, 0, false),
            0)
      << messages_;
  PumpUntilIdle();
  ASSERT_FALSE(shown_.empty());
  EXPECT_EQ(shown_.back().find(std::u16string(LookupLocalizedString(u"workspace/publish successful/title")) + u"|"),
            0u);
  EXPECT_NE(shown_.back().find(LookupLocalizedString(u"workspace/publish successful/no earlier versions")),
            std::u16string::npos)
      << pl::ToUtf8(shown_.back());
}

TEST_F(DraftPublishingProgramTest, PublishAsSendsANewPageBesideTheDraftAndGivesTheOldDraftUp) {
  WorkspaceManager* workspace =
      EditLivePage("page.htm", "<html><head><title>Live page</title></head><body>live</body></html>");
  ASSERT_NE(workspace, nullptr) << messages_;
  const CString page = Address("page.htm");
  const auto liveFiles = [&] {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(ftp_.root() + "/www"))
      if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  };
  const std::vector<std::string> before = liveFiles();
  ASSERT_NE(std::find(before.begin(), before.end(), "page.htm.LCK"), before.end()) << "the draft holds the lock";
  const auto localPages = [&] {
    int count = 0;
    for (const auto& entry : fs::directory_iterator(local_)) count += entry.path().extension() == ".htm" ? 1 : 0;
    return count;
  };
  ASSERT_EQ(localPages(), 1) << "the draft's local copy";

  // Refused at the first question: nothing goes out, the new draft is gone
  // and the window edits the page's draft again.
  messages_.clear();
  AnswerDialogs([&](HWND dialog) { Click(dialog, IDCANCEL); });
  EXPECT_EQ(workspace->ProcessEvent(ws_event::kPublishAs), 1) << messages_;
  EXPECT_FALSE(shown_.empty()) << "a question before the new page goes out";
  EXPECT_EQ(liveFiles(), before);
  EXPECT_EQ(localPages(), 1) << "the new draft was removed";
  EXPECT_TRUE(URLsEqual(workspace->FileStateAddress(), page)) << pl::ToUtf8(workspace->FileStateAddress().View());
  EXPECT_EQ(PageFileStateOf(page), kStateDraft);
  EXPECT_TRUE(WaitFor([&] { return workspace->CurrentState() == kWorkspaceEdit; }, settling_));

  // Named and answered: the new page is on the server, the page as it was
  // and no longer locked, and its draft given up.
  shown_.clear();
  messages_.clear();
  AnswerDialogs([&](HWND dialog) {
    if (GetDlgItem(dialog, CFileNamingDialog::kNameBox) != nullptr)
      SetDlgItemTextW(dialog, CFileNamingDialog::kNameBox, u"copy.htm");
    Click(dialog, IDOK);
    if (!pl::DialogEnded(dialog)) Click(dialog, IDCANCEL);
  });
  EXPECT_EQ(workspace->ProcessEvent(ws_event::kPublishAs), 1) << messages_;
  EXPECT_EQ(Shown(u"workspace/publish successful/title"), 1) << messages_;
  std::vector<std::string> expected = before;
  expected.erase(std::find(expected.begin(), expected.end(), "page.htm.LCK"));
  expected.push_back("copy.htm");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(liveFiles(), expected) << "the new page out, the old draft's lock given back";
  EXPECT_NE(ReadText(ftp_.root() + "/www/copy.htm").find("live"), std::string::npos) << "the draft's text";
  EXPECT_EQ(ReadText(ftp_.root() + "/www/page.htm"),
            "<html><head><title>Live page</title></head><body>live</body></html>");
  EXPECT_NE(PageFileStateOf(page), kStateDraft) << "the old draft is given up";
  EXPECT_NE(PageFileStateOf(Address("copy.htm")), kStateDraft);
}

// A page edited from its frameset and published: the window goes back to
// the frameset and shows the published page in its frame again.
TEST_F(DraftPublishingProgramTest, APublishedFramePageGoesBackIntoItsFrameset) {
  std::ofstream(ftp_.root() + "/www/left.htm") << "<html><head><title>Left</title></head><body>left</body></html>";
  std::ofstream(ftp_.root() + "/www/main.htm") << "<html><head><title>Main</title></head><body>main</body></html>";
  AnswerDialogs();
  WorkspaceManager* workspace =
      EditLivePage("frames.htm",
                   "<html><head><title>Frames</title></head><frameset cols=\"30%,70%\">"
                   "<frame src=\"left.htm\" name=\"left\"><frame src=\"main.htm\" name=\"main\"></frameset></html>");
  ASSERT_NE(workspace, nullptr) << messages_;
  const CString main = Address("main.htm");
  ASSERT_TRUE(URLsEqual(workspace->CurrentURL(), main)) << "the frame picker's larger frame";

  ASSERT_EQ(workspace->ProcessEvent(ws_event::kPublish), 1) << messages_;
  EXPECT_TRUE(workspace->ReturnedToFrameset());
  const CString frames = Address("frames.htm");
  ASSERT_TRUE(WaitFor(
      [&] {
        return workspace->CurrentState() == kWorkspaceBrowse && URLsEqual(workspace->CurrentURL(), frames) &&
               !workspace->ReturnedToFrameset() && !workspace->Browser()->IsBusy();
      },
      settling_))
      << messages_;
  CPtrList shown;
  ASSERT_TRUE(workspace->Browser()->GetFrames(&shown, CString()));
  const FrameContent* frame = FrameContentAt(shown, 1);
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(URLsEqual(frame->url, main)) << pl::ToUtf8(frame->url.View());
  DeleteFrameContents(shown);
}

// A dependent file the server cannot take: cancelling its retry box ends
// the publish before the page goes out; nothing is recorded as published.
TEST_F(DraftPublishingProgramTest, CancellingADependentsRetryEndsThePublishBeforeThePage) {
  WorkspaceManager* workspace = EditLivePage("page.htm",
                                             "<html><head><title>Edited page</title></head><body>"
                                             "<img src=\"img/logo.gif\"><p>edited</p></body></html>");
  ASSERT_NE(workspace, nullptr) << messages_;
  fs::create_directories(local_ / "img");
  WriteNewDependency("img/logo.gif", "GIF89a");
  // A file where the image's folder should go: the upload fails.
  std::ofstream(ftp_.root() + "/www/img") << "not a folder";
  const std::string live = ReadText(ftp_.root() + "/www/page.htm");
  messages_.clear();
  AnswerDialogs();
  answer_ = IDCANCEL;
  CountNotices();
  EXPECT_FALSE(workspace->PublishDraft(false)) << messages_;
  answer_ = IDOK;
  EXPECT_EQ(g_notices.queued, 1);
  EXPECT_EQ(g_notices.sent, 0);
  EXPECT_EQ(g_notices.discarded, 1) << "the notice goes with the publish";
  EXPECT_FALSE(messages_.empty()) << "the failure was shown";
  EXPECT_EQ(ReadText(ftp_.root() + "/www/page.htm"), live) << "the page stayed as it was";
  EXPECT_TRUE(fs::exists(ftp_.root() + "/www/page.htm.LCK")) << "the draft is still the user's";
  EXPECT_EQ(PageFileStateOf(Address("page.htm")), kStateDraft);
  EXPECT_TRUE(workspace->LoadRecentPages().empty());
}

// The dependent-files dialog over two new pages beside the draft: a
// marked name is offered without its marker, a long name is shortened for
// display only, another row's name is refused; OK moves the pages.
TEST_F(DraftPublishingProgramTest, NewLinkedPagesAreOfferedUnderCleanNamesAndMovedOnOK) {
  WorkspaceManager* workspace = EditLivePage("offer.htm",
                                             "<html><head><title>Offering page</title></head><body>"
                                             "<a href=\"x(New).htm\">x</a><a href=\"y(New).htm\">y</a></body></html>");
  ASSERT_NE(workspace, nullptr) << messages_;
  for (const char* name : {"x(New).htm", "y(New).htm"}) {
    std::ofstream(local_ / name) << "<html><head><title>" << name << "</title></head><body>new</body></html>";
    ASSERT_TRUE(SetFileDesignNote(Address(name), CString(note_keys::kCurrentState), u"new")) << name;
  }

  std::u16string offered;
  std::u16string shortened;
  std::u16string afterDuplicate;
  const std::u16string longName = u"abcdefghijklmnopqrstuvwxyz.htm";
  AnswerDialogs([&](HWND dialog) {
    if (GetDlgItem(dialog, AuxFilesPublishDialog::kList) == nullptr) return;
    offered = dlgtest::TextOf(GetDlgItem(dialog, AuxFilesPublishDialog::kNameBox));
    SetDlgItemTextW(dialog, AuxFilesPublishDialog::kNameBox, longName.c_str());
    shortened = dlgtest::TextOf(GetDlgItem(dialog, AuxFilesPublishDialog::kAddress));
    SetFocus(GetDlgItem(dialog, AuxFilesPublishDialog::kNameBox));
    SetDlgItemTextW(dialog, AuxFilesPublishDialog::kNameBox, u"y.htm");
    Click(dialog, IDOK);
    afterDuplicate = dlgtest::TextOf(GetDlgItem(dialog, AuxFilesPublishDialog::kNameBox));
  });
  messages_.clear();
  EXPECT_TRUE(workspace->PublishDraft(false)) << messages_;
  EXPECT_EQ(offered, u"x.htm");
  EXPECT_EQ(shortened.substr(shortened.size() - 28), longName.substr(0, 25) + u"...") << pl::ToUtf8(shortened);
  EXPECT_NE(messages_.find(pl::ToUtf8(LookupLocalizedString(u"file naming/duplicate file name"))), std::string::npos)
      << messages_;
  EXPECT_EQ(afterDuplicate, u"x.htm");
  EXPECT_TRUE(fs::exists(ftp_.root() + "/www/x.htm")) << messages_ << pl::ToUtf8(shown_.back());
  EXPECT_TRUE(fs::exists(ftp_.root() + "/www/y.htm")) << messages_;
  EXPECT_FALSE(fs::exists(local_ / "x(New).htm"));
}

// The administrator frees a page another program of his or another user
// holds locked, once he confirms it; the question names the holder.
TEST_F(DraftPublishingProgramTest, BreakingALockAsksFirstAndNamesItsHolder) {
  CZCorvelFrame* frame = OpenPage("locks.html", "<html><body><p>start</p></body></html>");
  auto* workspace = frame ? dynamic_cast<WorkspaceManager*>(frame->Workspace()) : nullptr;
  ASSERT_NE(workspace, nullptr);
  Settle();
  std::u16string asked;
  int answer = IDNO;
  pl::SetDialogAutomation([&](HWND dialog) {
    asked += dlgtest::TextOf(GetDlgItem(dialog, kMessageBoxTextId)) + u"\n";
    Click(dialog, answer);
  });
  struct Case {
    const char* page;
    const char16_t* holder;
    const char16_t* email;
    const char16_t* question;
  };
  const std::vector<Case> cases = {
      {"own.htm", u"Ann", u"ann@site.test", u"workspace/break lock confirm self"},
      {"bos.htm", u"Bo", u"bo@site.test", u"workspace/break lock confirm"},
  };
  for (const Case& c : cases) {
    std::ofstream(ftp_.root() + "/www/" + c.page) << "<html><body>locked</body></html>";
    const CString page = Address(c.page);
    CString holder = c.holder;
    CString email = c.email;
    ASSERT_NE(CZSiteManager::GetInstance().LockItem(page, kLocationLive, holder, email), 0) << c.page;
    workspace->GoToURL(page, kWorkspaceBrowse, 1, 0);
    ASSERT_TRUE(WaitFor(
        [&] {
          CString name;
          CString owner;
          return workspace->PageStateMachine()->GetLockStatus(name, owner) == FileStateManager::kLockHeld;
        },
        settling_))
        << c.page;
    const std::string lockFile = ftp_.root() + "/www/" + c.page + ".LCK";
    asked.clear();
    messages_.clear();
    answer = answer_ = IDNO;
    EXPECT_FALSE(workspace->BreakLock()) << c.page;
    CString question;
    FormatLocalizedString(question, c.question, CString(c.holder));
    // Asked once, as a box or as its dialog.
    EXPECT_EQ(pl::ToUtf8(asked) + messages_, pl::ToUtf8(question.View()) + "\n") << c.page;
    EXPECT_TRUE(fs::exists(lockFile)) << c.page << ": No keeps the lock";
    answer = answer_ = IDYES;
    EXPECT_TRUE(workspace->BreakLock()) << c.page << messages_;
    answer_ = IDOK;
    EXPECT_FALSE(fs::exists(lockFile)) << c.page;
  }
}

// The checks before a publish: an unlinked new page is questioned unless
// it is a folder's "index" (exact case), and a draft whose live copy
// changed since it was taken asks what to do.
TEST_F(DraftPublishingProgramTest, UnlinkedNewPagesAndChangedLivePagesAreQuestioned) {
  CZCorvelFrame* frame = OpenPage("checks.html", "<html><body><p>start</p></body></html>");
  auto* workspace = dynamic_cast<WorkspaceManager*>(frame->Workspace());
  ASSERT_NE(workspace, nullptr);
  Settle();
  for (const char* name : {"index.htm", "Index.htm"}) {
    std::ofstream(local_ / name) << "<html><body>new</body></html>";
    ASSERT_TRUE(SetFileDesignNote(Address(name), CString(note_keys::kCurrentState), u"new")) << name;
  }
  CString askedFor;
  std::vector<CString> answers;
  AnswerDialogs([&](HWND dialog) {
    if (auto* mismatch = dynamic_cast<TimestampMismatchDialog*>(CWnd::FromHandlePermanent(dialog))) {
      askedFor = mismatch->SecondText();
    } else {
      for (const int button : {IDOK, IDCANCEL}) {
        char16_t text[128] = {};
        GetDlgItemTextW(dialog, button, text, 128);
        answers.emplace_back(text);
      }
    }
    Click(dialog, IDCANCEL);
  });
  int done = -1;
  EXPECT_TRUE(workspace->CheckBeforePublish(Address("index.htm"), done));
  EXPECT_TRUE(shown_.empty());
  EXPECT_FALSE(workspace->CheckBeforePublish(Address("Index.htm"), done));
  EXPECT_EQ(Shown(u"workspace/confirm publish/new unlinked/text"), 1);
  // The question's own answers, not a text of another dialog.
  EXPECT_EQ(answers, (std::vector<CString>{CString(u"&Yes"), CString(u"&No")}));

  const CString page = Address("page.htm");
  workspace = EditLivePage("page.htm", "<html><head><title>Live page</title></head><body>live</body></html>");
  ASSERT_NE(workspace, nullptr) << messages_;
  shown_.clear();
  ASSERT_TRUE(SetFileDesignNote(page, CString(note_keys::kEditTimeStamp), u""));
  EXPECT_TRUE(workspace->CheckBeforePublish(page, done)) << "no time stamp: no time check";
  EXPECT_TRUE(shown_.empty());
  ASSERT_TRUE(SetFileDesignNote(page, CString(note_keys::kEditTimeStamp), u"1"));
  EXPECT_FALSE(workspace->CheckBeforePublish(page, done));
  EXPECT_EQ(done, 0);
  ASSERT_EQ(shown_.size(), 1u) << "the time-stamp question";
  EXPECT_EQ(askedFor, page) << "asked for the page";
}

// A new page named as it goes out: what it uses is gathered again under
// the new name, so its image goes along; a missing local file and a local
// folder it links to never go out.
TEST_F(DraftPublishingProgramTest, ANewPageNamedAsItGoesOutTakesItsImageAlongUnderTheNewName) {
  CZCorvelFrame* frame = OpenPage("naming.html", "<html><body><p>start</p></body></html>");
  auto* workspace = frame ? dynamic_cast<WorkspaceManager*>(frame->Workspace()) : nullptr;
  ASSERT_NE(workspace, nullptr);
  Settle();
  const CString live = Address("page.htm");
  workspace->GoToURL(live, kWorkspaceBrowse, 1, 0);
  ASSERT_TRUE(
      WaitFor([&] { return URLsEqual(workspace->CurrentURL(), live) && !workspace->Browser()->IsBusy(); }, settling_));
  fs::create_directories(scratch_ / "outside/folder");
  std::ofstream(local_ / "fresh(New).htm")
      << "<html><head><title>Fresh</title></head><body><img src=\"pic.gif\"><img src=\""
      << pl::ToUtf8(FileAddress(scratch_ / "outside/missing.gif").View()) << "\"><a href=\""
      << pl::ToUtf8(FileAddress(scratch_ / "outside/folder").View()) << "/\">folder</a></body></html>";
  std::ofstream(local_ / "fresh(New).htm.LCK") << "";
  const CString fresh = Address("fresh(New).htm");
  ASSERT_TRUE(SetFileDesignNote(fresh, CString(note_keys::kCurrentState), u"new"));
  WriteNewDependency("pic.gif", "GIF89a");
  answer_ = IDYES;
  EXPECT_EQ(workspace->OnBrowseLink(fresh), 0);
  ASSERT_TRUE(WaitFor([&] { return workspace->CurrentState() == kWorkspaceEdit; }, settling_)) << messages_;
  answer_ = IDOK;

  messages_.clear();
  AnswerDialogs();
  EXPECT_TRUE(workspace->PublishDraft(false)) << messages_;
  EXPECT_TRUE(fs::exists(ftp_.root() + "/www/fresh.htm")) << messages_;
  EXPECT_TRUE(fs::exists(ftp_.root() + "/www/pic.gif")) << "gathered again for the new name";
  std::vector<std::string> liveFiles;
  for (const auto& entry : fs::directory_iterator(ftp_.root() + "/www"))
    if (entry.is_regular_file()) liveFiles.push_back(entry.path().filename().string());
  std::sort(liveFiles.begin(), liveFiles.end());
  EXPECT_EQ(liveFiles, (std::vector<std::string>{"fresh.htm", "page.htm", "pic.gif"}))
      << "neither the missing file nor the folder went out";
}

// Without the dependent-files dialog, a picture from outside every site
// that the page uses is placed in the site and goes out with it, and so do
// a page from outside that the page uses and that page's own picture; the
// links follow them to their places in the site.
TEST_F(DraftPublishingProgramTest, LocalFilesThePageUsesArePlacedInTheSiteAndGoOutWithIt) {
  const fs::path outside = scratch_ / "outside";
  fs::create_directories(outside);
  std::ofstream(outside / "near.gif") << "GIF89a near";
  std::ofstream(outside / "far.htm") << "<html><body><img src=\"far.gif\"></body></html>";
  std::ofstream(outside / "far.gif") << "GIF89a far";
  WorkspaceManager* workspace = EditLivePage(
      "page.htm", "<html><head><title>Edited page</title></head><body><img src=\"" +
                      pl::ToUtf8(FileAddress(outside / "near.gif").View()) + "\"><a href=\"" +
                      pl::ToUtf8(FileAddress(outside / "far.htm").View()) + "\">far</a><p>edited</p></body></html>");
  ASSERT_NE(workspace, nullptr) << messages_;
  messages_.clear();
  AnswerDialogs();
  EXPECT_TRUE(workspace->PublishDraft(false)) << messages_;
  EXPECT_TRUE(messages_.empty()) << messages_;
  std::vector<std::string> liveFiles;
  for (const auto& entry : fs::recursive_directory_iterator(ftp_.root() + "/www")) {
    const std::string file = fs::relative(entry.path(), ftp_.root() + "/www").string();
    if (entry.is_regular_file() && file.find("_notes") == std::string::npos) liveFiles.push_back(file);
  }
  std::sort(liveFiles.begin(), liveFiles.end());
  EXPECT_EQ(liveFiles, (std::vector<std::string>{"far.htm", "images/far.gif", "images/near.gif", "page.htm"}));
  const std::string page = ReadText(ftp_.root() + "/www/page.htm");
  EXPECT_NE(page.find("src=\"images/near.gif\""), std::string::npos) << page;
  EXPECT_NE(page.find("href=\"far.htm\""), std::string::npos) << page;
  EXPECT_EQ(page.find("file:"), std::string::npos) << page;
  const std::string far = ReadText(ftp_.root() + "/www/far.htm");
  EXPECT_NE(far.find("images/far.gif"), std::string::npos) << far;
  EXPECT_LE(LiveTime("images/near.gif"), LiveTime("page.htm"));
}

// The publishing server hears of a publish only once the page itself went
// out: a page the server would not take discards the notice.
TEST_F(DraftPublishingProgramTest, TheServerIsToldOfAPublishOnlyWhenThePageWentOut) {
  WorkspaceManager* workspace =
      EditLivePage("page.htm", "<html><head><title>Refused page</title></head><body>live</body></html>");
  ASSERT_NE(workspace, nullptr) << messages_;
  const CString page = Address("page.htm");
  ASSERT_TRUE(SetFileDesignNote(page, CString(note_keys::kEditTimeStamp), u""));
  // The site's folder on the server gone, a file in its place: the page
  // cannot go out.
  const fs::path www = ftp_.root() + "/www";
  fs::rename(www, ftp_.root() + "/www.kept");
  std::ofstream(www) << "not a folder";
  AnswerDialogs();
  CountNotices();
  messages_.clear();
  EXPECT_FALSE(workspace->PublishDraft(false));
  EXPECT_FALSE(messages_.empty()) << "the failure was shown";
  EXPECT_EQ(g_notices.queued, 1);
  EXPECT_EQ(g_notices.sent, 0);
  EXPECT_EQ(g_notices.discarded, 1);

  fs::remove(www);
  fs::rename(ftp_.root() + "/www.kept", www);
  workspace = EditLivePage("other.htm", "<html><head><title>Other page</title></head><body>live</body></html>");
  ASSERT_NE(workspace, nullptr) << messages_;
  CountNotices();
  messages_.clear();
  EXPECT_TRUE(workspace->PublishDraft(false)) << messages_;
  EXPECT_EQ(g_notices.queued, 1);
  EXPECT_EQ(g_notices.sent, 1);
  EXPECT_EQ(g_notices.discarded, 0);
}

// A role that limits images: a draft image over the limit is refused,
// unless it is a local file published from where it lies.
TEST_F(DraftPublishingProgramTest, AnImageOverTheRolesLimitIsRefusedUnlessItComesFromALocalFile) {
  CSiteInfo* site = CSites::Get().GetAt(CSites::Get().GetCount() - 1);
  site->m_GroupName = u"Writers";
  site->m_HubFileName = CString(pl::FromUtf8(kLimitHubName));
  for (const fs::path& folder : {fs::path(ftp_.root()) / "www/_qv", local_ / "_qv"}) {
    fs::create_directories(folder);
    std::ofstream(folder / kLimitHubName, std::ios::binary) << kLimitHubFile;
  }
  WorkspaceManager* workspace =
      EditLivePage("page.htm", "<html><head><title>Live page</title></head><body>live</body></html>");
  ASSERT_NE(workspace, nullptr) << messages_;
  for (const auto& [name, size] : {std::pair<std::string, size_t>{"small.gif", 1000}, {"big.gif", 1001}}) {
    std::ofstream(local_ / name) << std::string(size, 'x');
    ASSERT_TRUE(SetFileDesignNote(Address(name), CString(note_keys::kCurrentState), u"draft")) << name;
  }
  const std::string refusal = pl::ToUtf8(LookupLocalizedString(u"workspace/publish/image too big")) + "\n";
  bool editable = true;
  messages_.clear();
  EXPECT_TRUE(workspace->CanPublishPage(Address("small.gif"), editable)) << messages_;
  EXPECT_FALSE(editable) << "an image is no page the program edits";
  EXPECT_TRUE(messages_.empty()) << messages_;
  EXPECT_FALSE(workspace->CanPublishPage(Address("big.gif"), editable));
  EXPECT_EQ(messages_, refusal);
  ASSERT_TRUE(
      SetFileDesignNote(Address("big.gif"), CString(note_keys::kIsPublishOrSendFromLocal), u"isPublishSendFromLocal"));
  messages_.clear();
  EXPECT_TRUE(workspace->CanPublishPage(Address("big.gif"), editable));
  EXPECT_TRUE(messages_.empty()) << messages_;
}

}  // namespace draft_publishing_program_test
