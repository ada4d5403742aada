// Copying a sample page's files beside the page: the questions about files
// already there (newer, older, the same), their answers (Yes, Yes to All,
// No, closing the question, stopping), the folder made when missing, and
// which addresses count as inside the site.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <algorithm>
#include <memory>

#include "SiteFTP/transfer/notes_cache.h"
#include "engine/document/core/corvel_doc_test_support.h"
#include "foundation/files/file_url_paths.h"
#include "foundation/neighbours/app_neighbours.h"
#include "foundation/strings/string_tables.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "platform/notes/notes_entry_points.h"
#include "shell/controls/choosers/question_dialogs.h"
#include "shell/dialogs/testing/program_dialog_test.h"
#include "templates/newdocs/copy_dependents_dialog.h"
#include "templates/newdocs/link_converter.h"
#include "templates/newdocs/sample_sources.h"

namespace {

namespace fs = std::filesystem;
using std::chrono::hours;

// The sample files hold their own name as text and the files already in the page folder hold
// "there", so reading a file after a copy tells which of the two survived. Everything lies under
// "copies" in the scratch folder.
class CopyDependentsTest : public ProgramDialogTest {
 protected:
  void SetUp() override {
    ProgramDialogTest::SetUp();
    SetUpDialogs(u"CopyDependents", {"new_documents.xml"});
    BindBuiltInNotesLibrary();
    // One clock reading serves all the times. The two same.gif files must match exactly to raise
    // no question, and separate readings would drift apart.
    const fs::file_time_type now = fs::file_time_type::clock::now();
    for (const char* name : {"newer.gif", "older.gif", "same.gif", "fresh.gif"})
      Write("sample/" + std::string(name), name);
    for (const char* name : {"newer.gif", "older.gif", "same.gif"}) Write("page/" + std::string(name), "there");
    // "Newer" and "older" describe the file already in the page folder: page/newer.gif is two
    // hours ahead of its sample, page/older.gif two hours behind. fresh.gif has no counterpart
    // there, so nothing can be asked about it.
    fs::last_write_time(Native("sample/newer.gif"), now - hours(2));
    fs::last_write_time(Native("page/newer.gif"), now);
    fs::last_write_time(Native("sample/older.gif"), now);
    fs::last_write_time(Native("page/older.gif"), now - hours(2));
    fs::last_write_time(Native("sample/same.gif"), now - hours(1));
    fs::last_write_time(Native("page/same.gif"), now - hours(1));
  }
  void TearDown() override {
    // The tests install lambdas that hold references to their own locals, so the hook must not
    // outlive the test that set it.
    pl::SetDialogAutomation(nullptr);
    ProgramDialogTest::TearDown();
  }

  void Write(const std::string& name, const std::string& text) {
    fs::create_directories(fs::path(Native(name)).parent_path());
    std::ofstream(Native(name), std::ios::binary) << text;
  }
  std::string Native(const std::string& name) const { return scratch_ / ("copies/" + name); }
  CString Windows(const std::string& name) const { return CString(pl::FromNative(Native(name))); }
  std::string Text(const std::string& name) const { return Read(Native(name)); }

  // The four files copied into the folder, each question answered in turn.
  std::vector<std::u16string> CopyAnswering(const std::vector<int>& answers, const std::string& folder) {
    // The questions come back in the order asked, so a caller can check both their number and
    // their wording.
    std::vector<std::u16string> questions;
    size_t next = 0;
    pl::SetDialogAutomation([&](HWND dialog) {
      questions.push_back(dlgtest::TextOf(GetDlgItem(dialog, CYNDlg::kMessageId)));
      // Answers are used up one per question, and once they run out IDOK is sent. With {IDCANCEL,
      // IDOK} the first question gets IDCANCEL, and the second and later ones get IDOK. An empty
      // list therefore agrees to everything.
      SendMessageW(dialog, WM_COMMAND, next < answers.size() ? answers[next++] : IDOK, 0);
    });
    CopyDependentsDialog copier(nullptr, nullptr, CString());
    // This order decides which question comes first, and the answers given by the tests rely on
    // it: answers[0] belongs to newer.gif and answers[1] to older.gif.
    for (const char* name : {"newer.gif", "older.gif", "same.gif", "fresh.gif"})
      copier.Files().AddDependentFile(Windows("sample/" + std::string(name)));
    copier.SetFolder(Windows(folder));
    copier.CopyDependentFiles();
    return questions;
  }
  // Recognises a question by fixed wording, since the names filled in vary. The search starts at
  // index 2, which passes over a "%s" opening the format, and the 12 characters behind the next
  // "%s" are compared. In "%s and %s xyz" that marker is at 7, so the text is taken from 9. The
  // string needs such a marker at index 2 or later.
  static bool Mentions(const std::u16string& question, const char16_t* key) {
    CString format;
    GetLocalizedString(format, key);
    const std::u16string text(format.View());
    return question.find(text.substr(text.find(u"%s", 2) + 2, 12)) != std::u16string::npos;
  }
};

// IDCANCEL goes to newer.gif, which must stay, and IDOK to older.gif, which must be overwritten.
// The last two files are settled without a question: same.gif stays and fresh.gif is copied.
TEST_F(CopyDependentsTest, NewerAndOlderFilesAreAskedAboutAndClosingTheQuestionKeepsTheFile) {
  const std::vector<std::u16string> questions = CopyAnswering({IDCANCEL, IDOK}, "page");
  ASSERT_EQ(questions.size(), 2u) << "a file of the same time is left without asking";
  EXPECT_NE(questions[0].find(u"newer.gif"), std::u16string::npos);
  EXPECT_TRUE(Mentions(questions[0], u"newDocumentDialog/FileNewerStr"));
  EXPECT_TRUE(Mentions(questions[1], u"newDocumentDialog/FileOlderStr"));
  EXPECT_EQ(Text("page/newer.gif"), "there") << "Escape is No";
  EXPECT_EQ(Text("page/older.gif"), "older.gif");
  EXPECT_EQ(Text("page/same.gif"), "there");
  EXPECT_EQ(Text("page/fresh.gif"), "fresh.gif");
}

TEST_F(CopyDependentsTest, YesToAllAnswersTheRestAndStopLeavesTheRestUncopied) {
  // The single answer is given for newer.gif. That older.gif is replaced as well, with no second
  // question, shows that the answer carries over.
  EXPECT_EQ(CopyAnswering({20001}, "page").size(), 1u);
  EXPECT_EQ(Text("page/newer.gif"), "newer.gif");
  EXPECT_EQ(Text("page/older.gif"), "older.gif");
  Write("other/newer.gif", "there");
  // A time in the future makes this copy newer than its sample for certain, so the question is
  // raised on the first file of the list.
  fs::last_write_time(Native("other/newer.gif"), fs::file_time_type::clock::now() + hours(1));
  EXPECT_EQ(CopyAnswering({20011}, "other").size(), 1u);
  EXPECT_EQ(Text("other/newer.gif"), "there");
  // Nothing named fresh.gif was in the way, so it would have been copied had the answer only
  // skipped newer.gif. Its absence proves that the whole run ended.
  EXPECT_FALSE(fs::exists(Native("other/fresh.gif"))) << "stopped before it";
}

TEST_F(CopyDependentsTest, AMissingFolderIsMadeWithOrWithoutItsFinalSeparator) {
  // Neither folder exists beforehand. A separator lost in joining would give a name like
  // "onefresh.gif" in "made", and the read below would not find the file.
  for (const std::string folder : {"made/one", "made/two/"}) {
    CopyAnswering({}, folder);
    EXPECT_EQ(Text(folder + (folder.back() == '/' ? "" : "/") + "fresh.gif"), "fresh.gif") << folder;
  }
}

// The user's site, where the copies go.
CString copiesSiteRoot;
// Takes the place of the program's site lookup. An address whose path begins with the root, in any
// case of letters, belongs to the site, and anything else gets an empty string, meaning no site.
CString CopiesSiteRootOf(const CString& url) {
  CString path;
  FileURLToPath(url.GetString(), path);
  return path.Left(copiesSiteRoot.GetLength()).CompareNoCase(copiesSiteRoot) == 0 ? copiesSiteRoot : CString();
}

// A sample page whose picture records the file it was made from, and whose
// style sheet reaches a picture of its own.
class SamplePageCopyTest : public CopyDependentsTest {
 protected:
  void SetUp() override {
    CopyDependentsTest::SetUp();
    copiesSiteRoot = Windows("site/");
    GetAppNeighbours().findSiteRootForURL = CopiesSiteRootOf;
    // Four files are reached by three routes: the page names look.css and pic.gif, the sheet names
    // a.gif, and the note of pic.gif names pic.png.
    Write("sample/page.htm",
          "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n<html><head>"
          "<link rel=\"stylesheet\" href=\"look.css\"><title>t</title></head>"
          "<body><img src=\"images/pic.gif\"></body></html>");
    Write("sample/look.css", "body { background: url(images/a.gif) }");
    Write("sample/images/a.gif", "a");
    Write("sample/images/pic.gif", "pic");
    Write("sample/images/src/pic.png", "png");
    // The note's value is relative to the folder of the picture, not to that of the page, so
    // "src/pic.png" means sample/images/src/pic.png.
    Write("sample/images/_notes/pic.gif.qno",
          "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<info>\n"
          "<infoitem key=\"kq_source\" value=\"src/pic.png\" />\n</info>\n");
    // The old time lets the test tell a preserved time from one stamped when the copy was written.
    fs::last_write_time(Native("sample/look.css"), fs::file_time_type::clock::now() - hours(5));
    services_ = std::make_unique<DocumentTestServices>();
    page_ = std::make_unique<CorvelDoc>();
    // As a page is made from a sample: its references reach the sample's
    // files, and it is untitled.
    ASSERT_TRUE(page_->OnOpenDocument(Windows("sample/page.htm").GetString()));
    LinkConverter converter;
    // This has to run while the page still has its path, because the converter takes its base
    // folder from GetPathName. ClearPathAndType removes that path, and afterwards only the
    // recorded sample path leads back to the sample.
    converter.ConvertDocumentLinks(*page_);
    page_->SetTitle(u"Untitled-1");
    page_->ClearPathAndType();
    SetSourceSamplePath(*page_, Windows("sample/page.htm"));
  }
  void TearDown() override {
    GetAppNeighbours().findSiteRootForURL = nullptr;
    // The page goes before the services that were set up ahead of it.
    page_.reset();
    services_.reset();
    CopyDependentsTest::TearDown();
  }
  // Only the names matter to the tests, so the folders are cut off, and sorting makes the result
  // independent of the order in which files were found.
  static std::vector<std::string> Names(const std::vector<CString>& paths) {
    std::vector<std::string> names;
    for (const CString& path : paths) names.push_back(pl::ToUtf8(path.Mid(path.ReverseFind(u'\\') + 1).View()));
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string Source() { return SourceOf(*page_); }

  std::unique_ptr<DocumentTestServices> services_;
  std::unique_ptr<CorvelDoc> page_;
};

TEST_F(SamplePageCopyTest, ThePictureBringsItsSourceAndTheCopiesReferToEachOther) {
  CopyDependentsDialog copier(nullptr, page_.get(), Windows("site/news.htm"));
  EXPECT_EQ(Names(copier.Files().Paths()), (std::vector<std::string>{"a.gif", "look.css", "pic.gif", "pic.png"}));
  copier.SetFolder(Windows("site"));
  EXPECT_TRUE(copier.CopyDependentFiles());
  for (const char* name : {"site/a.gif", "site/pic.gif", "site/pic.png"}) EXPECT_TRUE(fs::exists(Native(name))) << name;
  // All copies land in one folder, so the sheet's "images/a.gif" has to become plain "a.gif" to
  // reach its neighbour.
  EXPECT_EQ(Text("site/look.css").find("images/"), std::string::npos) << Text("site/look.css");
  EXPECT_NE(Text("site/look.css").find("a.gif"), std::string::npos) << Text("site/look.css");
  const auto apart = fs::last_write_time(Native("site/look.css")) - fs::last_write_time(Native("sample/look.css"));
  EXPECT_LT(std::chrono::abs(apart), std::chrono::milliseconds(1)) << "the rewritten sheet keeps the sample's times";
  CString note;
  ASSERT_TRUE(NotesCacheGetNote(Windows("site/pic.gif"), u"kq_source", note));
  // The copied note must follow its source too: "src/pic.png" no longer holds once both files lie
  // side by side.
  EXPECT_EQ(note.Find(u"src/"), -1) << pl::ToUtf8(note.View());
  EXPECT_EQ(note.Right(7), CString(u"pic.png")) << pl::ToUtf8(note.View());

  // Passing a page path and a folder turns this into the rewriting run. Page and copies share a
  // folder, so the links come out as bare names.
  copier.Files().CollectDependents(page_.get(), Windows("site/news.htm"), copier.Folder());
  EXPECT_NE(Source().find("href=\"look.css\""), std::string::npos) << Source();
  EXPECT_NE(Source().find("src=\"pic.gif\""), std::string::npos) << Source();
}

// A save names the page by its POSIX path: the dialog proposes the page's
// folder in that form, and OK copies the files there.
TEST_F(SamplePageCopyTest, ASaveUnderAPosixPathProposesThePagesFolderAndCopiesThere) {
  std::u16string proposed;
  pl::SetDialogAutomation([&](HWND dialog) {
    // The proposal has to be read before IDOK is sent, since that closes the dialog.
    proposed = dlgtest::TextOf(GetDlgItem(dialog, CopyDependentsDialog::kFolder));
    SendMessageW(dialog, WM_COMMAND, IDOK, 0);
  });
  EXPECT_TRUE(RunCopyDependentsDialog(page_.get(), CString(pl::FromUtf8(Native("site/news.htm")))));
  EXPECT_EQ(proposed, pl::FromUtf8(Native("site/")));
  for (const char* name : {"site/a.gif", "site/look.css", "site/pic.gif"})
    EXPECT_TRUE(fs::exists(Native(name))) << name;
  EXPECT_NE(Source().find("src=\"pic.gif\""), std::string::npos) << Source();
}

TEST_F(SamplePageCopyTest, AStoppedCopyLeavesTheFilesAndStillRewritesThePage) {
  for (const char* name : {"a.gif", "look.css", "pic.gif", "pic.png"}) {
    Write(std::string("site/") + name, "there");
    // Being an hour ahead, each of the four files would raise a question, so a count of one shows
    // that the first answer ended the run.
    fs::last_write_time(Native(std::string("site/") + name), fs::file_time_type::clock::now() + hours(1));
  }
  int asked = 0;
  pl::SetDialogAutomation([&](HWND dialog) {
    ++asked;
    SendMessageW(dialog, WM_COMMAND, 20011, 0);
  });
  CopyDependentsDialog copier(nullptr, page_.get(), Windows("site/news.htm"));
  copier.SetFolder(Windows("site"));
  copier.CopyDependentFiles();
  EXPECT_EQ(asked, 1);
  for (const char* name : {"a.gif", "look.css", "pic.gif", "pic.png"})
    EXPECT_EQ(Text(std::string("site/") + name), "there") << name;
  // Rewriting works from paths alone and does not check that a copy was made, so the page points
  // into the folder even after a stopped copy.
  copier.Files().CollectDependents(page_.get(), Windows("site/news.htm"), copier.Folder());
  EXPECT_NE(Source().find("src=\"pic.gif\""), std::string::npos) << Source();
}

struct InsideCase {
  const char16_t* url;
  const char16_t* root;
  bool inside;
};

TEST(DependentFileSites, OnlyWholeFoldersOfTheRootAreInsideIt) {
  // The cases cover a root with and without its final slash, a difference in letter case, a name
  // that merely begins like the root, a root found only in mid-path, and an empty root, which
  // contains nothing.
  const InsideCase cases[] = {
      {u"file:///w/site/a.gif", u"file:///w/site", true},
      {u"file:///w/site/img/a.gif", u"file:///w/site/", true},
      {u"file:///w/SITE/a.gif", u"file:///w/site/", true},
      {u"file:///w/site2/a.gif", u"file:///w/site", false},
      {u"file:///w/other/site/a.gif", u"file:///w/site", false},
      {u"file:///w/site/a.gif", u"", false},
  };
  for (const InsideCase& c : cases) EXPECT_EQ(IsInsideSiteRoot(c.url, c.root), c.inside) << pl::ToUtf8(c.url);
}

}  // namespace
