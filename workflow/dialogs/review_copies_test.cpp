// Review and preview copies on a loopback FTP site: the folders and files
// the server gets, the notes the page keeps, and what the mail launcher and
// the desktop's opener (scripts recording their arguments) are handed.
#include "workflow/dialogs/review_copies.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "SiteFTP/transfer/notes_cache.h"
#include "SiteManager/drafts/new_pages.h"
#include "SiteManager/site_manager_exception.h"
#include "SiteManager/workflow/page_notes.h"
#include "SiteManager/workflow/workflow_test_fixture.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/strings/utf.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "platform/fs/test_files.h"
#include "platform/notes/notes_entry_points.h"
#include "platform/shell/testing/private_xdg.h"
#include "shell/dialogs/progress/progress.h"
#include "shell/dialogs/testing/dialog_test_support.h"
#include "workflow/dialogs/review_copy_names.h"

namespace {

namespace fs = std::filesystem;

// Longer than the thirteen characters a folder name keeps, so the tests see the name being cut.
const char kReviewPage[] = "very-long-page-name.html";
// Links two pictures of the same name in different folders and a page with the new-page marker, so
// the copy has to rename files and rewrite links to work.
const char kReviewPageText[] =
    "<html><head><title>Spring prices</title></head><body>"
    "<img src=\"a/pic.png\"><img src=\"b/pic.png\"><a href=\"new(New).htm\">new</a></body></html>";

const char kChangedPageText[] = "<html><head><title>Summer prices</title></head><body><p>changed</p></body></html>";

// Page titles are read from the drafts, as in a window's workspace.
class WorkspaceTitles : public ForwardingNewPageServices {
 public:
  using ForwardingNewPageServices::ForwardingNewPageServices;
  bool HasWorkspace() override { return true; }
  bool WorkspaceAccepts(const CString&) override { return true; }
};

class ReviewCopiesTest : public WorkflowTest {
 protected:
  // Sets up a draft with three new files, and scripts in place of the mail program and the browser
  // opener. The page is written to the local folder alone, so a copy of it on the server at its
  // own address would mean the live page was touched.
  void SetUp() override {
    WorkflowTest::SetUp();
    // The review page ends in .html, so a document type with that extension is added.
    auto* longPages = new BlankDocumentProfile();
    longPages->id = u"HTML pages";
    longPages->extensions.AddTail(CString(u"html"));
    GetDocumentTypes().Add(longPages);
    gdi::EnsureGuiApplication();
    pl::RegisterDialogClasses();
    for (const char* file : {"review_copies.xml", "workspace.xml", "page_workflow.xml"})
      WriteShared(std::string("Strings/") + file,
                  pl::ReadFileBytes(pl::SourceDir() + "/config/Strings/" + std::string(file)));
    UseResourceLibrary();
    LoadStringTables();
    for (const char* name : {"PATH", "QUILLORY_OPENER"}) {
      const char* value = std::getenv(name);
      // A variable that was not set is kept as nullopt, so TearDown can unset it instead of
      // leaving it empty.
      saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
    const char* path = std::getenv("PATH");
    // The scratch folder comes first in PATH, so the recording xdg-email is found before an
    // installed one.
    setenv("PATH", (bin_ / "bin:" + (path ? path : "/usr/bin:/bin")).c_str(), 1);
    Recorder("xdg-email");
    setenv("QUILLORY_OPENER", Recorder("opener").c_str(), 1);
    server_ = &AddSite("ftp");
    server_->WriteServer("index.html", "<p>live</p>");
    server_->WriteLocal(kReviewPage, kReviewPageText);
    server_->WriteLocal("a/pic.png", "first picture");
    server_->WriteLocal("b/pic.png", "second picture");
    server_->WriteLocal("new(New).htm", "<p>a new page</p>");
    BindBuiltInNotesLibrary();
    // The pictures and the linked page are new to the site: they go with
    // the copy; the page is a draft of a live page.
    for (const char* file : {"a/pic.png", "b/pic.png", "new(New).htm"})
      SetFileDesignNote(server_->Web(file), CString(note_keys::kCurrentState), u"new");
    SetFileDesignNote(server_->Web(kReviewPage), CString(note_keys::kCurrentState), u"draft");
    // Answers the warning with answer_, read when the dialog appears, so a test can change it
    // beforehand. The count shows how often the user was asked.
    pl::SetDialogAutomation([this](HWND dialog) {
      ++warnings_;
      SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(answer_, BN_CLICKED),
                   reinterpret_cast<LPARAM>(GetDlgItem(dialog, answer_)));
      if (!pl::DialogEnded(dialog)) dlgtest::Pump(dialog);
    });
  }
  void TearDown() override {
    // The automation captures this fixture, so it is cleared before the fixture goes away.
    pl::SetDialogAutomation(nullptr);
    DestroyProgressDialog();
    NotesCacheClear();
    // Puts the normal digits back even when a test stopped before doing so itself.
    SetTempFolderDigitSource(nullptr);
    for (const auto& [name, value] : saved_) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
    WorkflowTest::TearDown();
  }

  // Writes a shell script that saves its arguments, one to a line. It fills a ".part" file and
  // renames it when finished, so Handed cannot read a half-written file. The returned path can
  // serve as the opener's command.
  std::string Recorder(const std::string& name) {
    const std::string out = bin_ / (name + ".args");
    const std::string path =
        bin_.Write("bin/" + name, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + out +
                                      ".part'\nmv '" + out + ".part' '" + out + "'\n");
    // The script must be executable to be launched by name.
    chmod(path.c_str(), 0755);
    return path;
  }
  // The single argument a launcher got; empty when it never ran.
  std::string Handed(const std::string& name) {
    const std::string out = bin_ / (name + ".args");
    // The launcher may still be running when the tested call returns, so this waits for its file:
    // 100 tries of 50 ms, about five seconds. A test that expects no launch waits that whole time.
    for (int i = 0; i < 100 && !fs::exists(out); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (!fs::exists(out)) return std::string();
    std::string text = pl::ScratchFolder::Read(out);
    // Removed once read, so the next call waits for a new launch and does not see the old
    // arguments again.
    fs::remove(out);
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
  }
  // The folders in the server's site folder made for copies.
  std::vector<std::string> CopyFolders() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(server_->serverFolder()))
      if (entry.is_directory() && entry.path().filename().string().find("_QVtmp") != std::string::npos)
        names.push_back(entry.path().filename().string());
    return names;
  }
  // Reads a note of the review page; the value stays empty when the page has no such note.
  CString Note(const char16_t* key) {
    CString value;
    GetFileDesignNote(server_->Web(kReviewPage), CString(key), value);
    return value;
  }
  static std::string Utf8(const CString& text) { return pl::ToUtf8(text.View()); }

  pl::ScratchFolder bin_{"review-bin"};
  pl::PrivateXdg xdg_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
  site_testing::SiteOnServer* server_ = nullptr;
  // Wraps the services in place when the fixture is built. It is declared before titlesInstall_,
  // which takes its address, so it is also destroyed after it.
  WorkspaceTitles titles_{GetNewPageServices()};
  ScopedClient<NewPageServices> titlesInstall_{&titles_};
  int warnings_ = 0;
  int answer_ = IDOK;
};

// Follows one page through its first review, a second after the text changed, a third without a
// title, and the removal of the copies.
TEST_F(ReviewCopiesTest, AReviewCopyTakesThePageAndItsNewFilesIntoOneFolderAndMailsItsAddress) {
  CString mailed;
  ASSERT_TRUE(EmailReviewPage(server_->Web(kReviewPage), mailed));
  EXPECT_EQ(warnings_, 1) << "the first review asks";

  const std::vector<std::string> folders = CopyFolders();
  ASSERT_EQ(folders.size(), 1u);
  const std::string folder = folders[0];
  // Thirteen characters of the page name and the six of "_QVtmp" make 19; eight digits bring the
  // whole name to 27.
  ASSERT_EQ(folder.size(), std::string("very-long-pag_QVtmp").size() + 8);
  EXPECT_EQ(folder.substr(0, 19), "very-long-pag_QVtmp");
  EXPECT_EQ(folder.find_first_not_of("0123456789abcdef", 19), std::string::npos) << folder;
  EXPECT_EQ(Utf8(mailed), Utf8(server_->Web(folder + "/" + kReviewPage)));
  // The note holds the folder's address with its closing slash, while the mailed address names the
  // page inside it.
  EXPECT_EQ(Utf8(Note(note_keys::kEmailReviewURL)), Utf8(server_->Web(folder + "/")));
  EXPECT_FALSE(Note(note_keys::kLastEmailReviewDate).IsEmpty());

  EXPECT_EQ(server_->ReadServer(folder + "/pic.png"), "first picture");
  EXPECT_EQ(server_->ReadServer(folder + "/pic_0.png"), "second picture") << "two files of one name";
  EXPECT_EQ(server_->ReadServer(folder + "/new.htm"), "<p>a new page</p>") << "the new-page marker goes";
  const std::string copy = server_->ReadServer(folder + "/" + kReviewPage);
  // The page's links must follow the renamed files: b/pic.png was copied as pic_0.png and
  // new(New).htm as new.htm.
  EXPECT_NE(copy.find("pic_0.png"), std::string::npos) << copy;
  EXPECT_NE(copy.find("\"new.htm\""), std::string::npos) << copy;
  EXPECT_EQ(server_->ReadLocal(kReviewPage), kReviewPageText) << "the draft itself is untouched";
  EXPECT_FALSE(server_->ServerHas(kReviewPage)) << "the live page is untouched";

  const std::string mail = Handed("xdg-email");
  // The subject is percent-encoded for a mailto address, a colon as %3A and a space as %20.
  // Searching with rfind at position 0 tests the start of the string.
  EXPECT_EQ(mail.rfind("mailto:?subject=Please%20review%3A%20Spring%20prices&body=", 0), 0u) << mail;
  EXPECT_NE(mail.find(folder), std::string::npos) << mail;

  // A changed draft is sent to the same folder, so a reader opening the address from the first
  // mail sees the new text.
  server_->WriteLocal(kReviewPage, kChangedPageText);
  CString again;
  ASSERT_TRUE(EmailReviewPage(server_->Web(kReviewPage), again));
  EXPECT_EQ(warnings_, 1) << "a later review does not ask";
  EXPECT_EQ(Utf8(again), Utf8(mailed)) << "the address mailed before stays valid";
  EXPECT_EQ(CopyFolders(), folders);
  EXPECT_EQ(server_->ReadServer(folder + "/" + kReviewPage), kChangedPageText);
  const std::string secondMail = Handed("xdg-email");
  EXPECT_NE(secondMail.find("subject=Please%20review%3A%20Summer%20prices&"), std::string::npos) << secondMail;
  server_->WriteLocal(kReviewPage, "<html><body><p>no title yet</p></body></html>");
  ASSERT_TRUE(EmailReviewPage(server_->Web(kReviewPage), again));
  const std::string untitledMail = Handed("xdg-email");
  EXPECT_EQ(untitledMail.rfind("mailto:?subject=Please%20review%3A%20very-long-page-name.html&", 0), 0u)
      << "a page without a title is named by its file: " << untitledMail;

  // Removal has to clear the server's folder, the local one and both notes; a folder note left
  // behind would make the next review reuse a folder that is gone.
  RemoveTempPublishCopies(server_->Web(kReviewPage));
  EXPECT_TRUE(CopyFolders().empty());
  EXPECT_FALSE(server_->LocalHas(folder)) << "the local twin goes too";
  EXPECT_TRUE(Note(note_keys::kEmailReviewURL).IsEmpty());
  EXPECT_TRUE(Note(note_keys::kLastEmailReviewDate).IsEmpty());
}

// Two previews in a row: there is one folder after each, but not the same one, because the second
// preview deletes the first before making its own.
TEST_F(ReviewCopiesTest, EachPreviewMakesANewFolderAndRemovesTheOldOne) {
  CString first;
  EXPECT_FALSE(BrowserPreviewPage(server_->Web(kReviewPage), first));
  const std::vector<std::string> before = CopyFolders();
  ASSERT_EQ(before.size(), 1u);
  // Waits for the opener and consumes its record, so the check further down reads the second
  // launch.
  EXPECT_EQ(Handed("opener"), Utf8(first));
  CString second;
  BrowserPreviewPage(server_->Web(kReviewPage), second);
  const std::vector<std::string> after = CopyFolders();
  ASSERT_EQ(after.size(), 1u);
  EXPECT_NE(after, before);
  EXPECT_FALSE(server_->LocalHas(before[0]));
  EXPECT_EQ(Handed("opener"), Utf8(second));
  EXPECT_EQ(Utf8(Note(note_keys::kBrowserPreviewURL)), Utf8(server_->Web(after[0] + "/")));
  // The second preview does not ask: the first one's note was still there when it was read, before
  // the old folder was removed.
  EXPECT_EQ(warnings_, 1);
}

TEST_F(ReviewCopiesTest, TheWarningDeclinedOrADirectEditSiteDecideWhetherACopyIsMade) {
  // Must be set before the call, since the warning is answered during it.
  answer_ = IDCANCEL;
  CString mailed;
  EXPECT_FALSE(EmailReviewPage(server_->Web(kReviewPage), mailed));
  EXPECT_EQ(warnings_, 1);
  // The question comes before a folder is made or a note written, so declining has nothing to
  // undo.
  EXPECT_TRUE(CopyFolders().empty()) << "nothing left behind";
  EXPECT_TRUE(Note(note_keys::kEmailReviewURL).IsEmpty());
  EXPECT_EQ(Handed("xdg-email"), "");

  // answer_ is still IDCANCEL, so a copy can appear here just because the warning is skipped.
  SiteAt(0)->m_IsTemporary = true;
  CString preview;
  BrowserPreviewPage(server_->Web(kReviewPage), preview);
  EXPECT_EQ(warnings_, 1) << "a direct-edit site never asks";
  EXPECT_EQ(CopyFolders().size(), 1u);
}

// Such a draft already has an address of its own on the server, so no copy is made, no warning is
// shown and the mail carries that address. Its slashes arrive as %2F in the mail body.
TEST_F(ReviewCopiesTest, ADraftInTheSendFolderIsMailedUnderItsOwnAddress) {
  server_->WriteLocal("QVWIP/0123456789abcdef/page.htm", "<html><head><title>Sent</title></head></html>");
  const CString draft = server_->Web("QVWIP/0123456789abcdef/page.htm");
  CString mailed;
  ASSERT_TRUE(EmailReviewPage(draft, mailed));
  EXPECT_EQ(mailed, draft);
  EXPECT_EQ(warnings_, 0);
  EXPECT_TRUE(CopyFolders().empty());
  const std::string mail = Handed("xdg-email");
  EXPECT_NE(mail.find("QVWIP%2F0123456789abcdef%2Fpage.htm"), std::string::npos) << mail;
  EXPECT_NE(mail.find("Please%20review%3A%20Sent"), std::string::npos) << mail;
}

TEST_F(ReviewCopiesTest, NineTakenNamesEndInTheNoFreeNameFailure) {
  // A fixed digit source makes all nine attempts build the same name, index_html_QVtmp0000abcd,
  // which the next line creates on the server.
  SetTempFolderDigitSource([] { return CString(u"0000abcd"); });
  fs::create_directories(server_->serverFolder() + "/index_html_QVtmp0000abcd");
  try {
    MakeTempFolder(server_->Web("index.html"));
    FAIL() << "a taken name was used";
  } catch (const CZSiteManagerException& failure) {
    // Running out of names must not look like a server that fails to answer; the message checked
    // next tells the user the actual reason.
    EXPECT_NE(failure.code, kSMServerNotResponding);
    EXPECT_EQ(failure.message, CString(LookupLocalizedString(u"email review/no free folder name")));
  }
  // With the normal digits back, the same page gets a folder although the taken name still exists.
  SetTempFolderDigitSource(nullptr);
  const CString made = MakeTempFolder(server_->Web("index.html"));
  EXPECT_EQ(Utf8(made).rfind(Utf8(server_->Web("index_html_QVtmp")), 0), 0u) << Utf8(made);
  // Cutting off the length of the site's own address leaves the path within the site, which is
  // then looked up in the server's folder.
  EXPECT_TRUE(fs::is_directory(server_->serverFolder() + "/" + Utf8(made.Mid(server_->Web("").GetLength()))));
}

// The dot before the extension becomes an underscore and the result is cut to thirteen characters,
// so index.htm stays whole as index_htm. The new-page marker and the query are dropped. Escapes
// count by their characters: caf%C3%A9_htm is exactly thirteen and fits.
TEST(ReviewCopyNames, TheFolderNameKeepsThirteenCharactersOfThePageName) {
  const struct {
    const char16_t* page;
    const char16_t* part;
  } cases[] = {
      {u"http://s.test/d/very-long-page-name.html", u"very-long-pag_QVtmp"},
      {u"http://s.test/index.htm", u"index_htm_QVtmp"},
      {u"http://s.test/about(New).htm?x=1", u"about_htm_QVtmp"},
      {u"http://s.test/caf%C3%A9.htm", u"caf%C3%A9_htm_QVtmp"},
  };
  for (const auto& c : cases) EXPECT_EQ(TempFolderNamePart(c.page), CString(c.part)) << pl::ToUtf8(c.page);
  // The mark is matched with its capitals, so the same address with "_qvtmp" is not taken for a
  // temporary copy.
  EXPECT_TRUE(IsTempPublishAddress(u"http://s.test/a_QVtmp0000abcd/a.htm"));
  EXPECT_FALSE(IsTempPublishAddress(u"http://s.test/a_qvtmp0000abcd/a.htm"));
}

}  // namespace
