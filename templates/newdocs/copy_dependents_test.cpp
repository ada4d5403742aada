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

#include "foundation/strings/string_tables.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "platform/notes/notes_entry_points.h"
#include "shell/controls/choosers/question_dialogs.h"
#include "shell/dialogs/testing/program_dialog_test.h"
#include "templates/newdocs/copy_dependents_dialog.h"

namespace {

namespace fs = std::filesystem;
using std::chrono::hours;

class CopyDependentsTest : public ProgramDialogTest {
 protected:
  void SetUp() override {
    ProgramDialogTest::SetUp();
    SetUpDialogs(u"CopyDependents", {"new_documents.xml"});
    BindBuiltInNotesLibrary();
    const fs::file_time_type now = fs::file_time_type::clock::now();
    for (const char* name : {"newer.gif", "older.gif", "same.gif", "fresh.gif"})
      Write("sample/" + std::string(name), name);
    for (const char* name : {"newer.gif", "older.gif", "same.gif"}) Write("page/" + std::string(name), "there");
    fs::last_write_time(Native("sample/newer.gif"), now - hours(2));
    fs::last_write_time(Native("page/newer.gif"), now);
    fs::last_write_time(Native("sample/older.gif"), now);
    fs::last_write_time(Native("page/older.gif"), now - hours(2));
    fs::last_write_time(Native("sample/same.gif"), now - hours(1));
    fs::last_write_time(Native("page/same.gif"), now - hours(1));
  }
  void TearDown() override {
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
    std::vector<std::u16string> questions;
    size_t next = 0;
    pl::SetDialogAutomation([&](HWND dialog) {
      questions.push_back(dlgtest::TextOf(GetDlgItem(dialog, CYNDlg::kMessageId)));
      SendMessageW(dialog, WM_COMMAND, next < answers.size() ? answers[next++] : IDOK, 0);
    });
    CopyDependentsDialog copier(nullptr, nullptr, CString());
    for (const char* name : {"newer.gif", "older.gif", "same.gif", "fresh.gif"})
      copier.Files().AddDependentFile(Windows("sample/" + std::string(name)));
    copier.SetFolder(Windows(folder));
    copier.CopyDependentFiles();
    return questions;
  }
  static bool Mentions(const std::u16string& question, const char16_t* key) {
    CString format;
    GetLocalizedString(format, key);
    const std::u16string text(format.View());
    return question.find(text.substr(text.find(u"%s", 2) + 2, 12)) != std::u16string::npos;
  }
};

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
  EXPECT_EQ(CopyAnswering({20001}, "page").size(), 1u);
  EXPECT_EQ(Text("page/newer.gif"), "newer.gif");
  EXPECT_EQ(Text("page/older.gif"), "older.gif");
  Write("other/newer.gif", "there");
  fs::last_write_time(Native("other/newer.gif"), fs::file_time_type::clock::now() + hours(1));
  EXPECT_EQ(CopyAnswering({20011}, "other").size(), 1u);
  EXPECT_EQ(Text("other/newer.gif"), "there");
  EXPECT_FALSE(fs::exists(Native("other/fresh.gif"))) << "stopped before it";
}

TEST_F(CopyDependentsTest, AMissingFolderIsMadeWithOrWithoutItsFinalSeparator) {
  for (const std::string folder : {"made/one", "made/two/"}) {
    CopyAnswering({}, folder);
    EXPECT_EQ(Text(folder + (folder.back() == '/' ? "" : "/") + "fresh.gif"), "fresh.gif") << folder;
  }
}

struct InsideCase {
  const char16_t* url;
  const char16_t* root;
  bool inside;
};

TEST(DependentFileSites, OnlyWholeFoldersOfTheRootAreInsideIt) {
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
