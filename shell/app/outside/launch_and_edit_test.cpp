// Files opened for editing in the real program: pages in its own windows,
// other files in the outside editor the helper-application preferences name
// (a small recording program stands in for it), read-only files asked about
// first.
#include "shell/app/outside/launch_and_edit.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "SiteFTP/definitions/site_list.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/strings/utf.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/fs/file_ops.h"
#include "platform/win/system/message_box.h"
#include "shell/app/launch/program_run_fixture.h"
#include "shell/app/prefs/store/prefs_model.h"
#include "shell/dialogs/questions/read_only_dialog.h"

namespace {

// Registers a recording script as the editor for .txt files. The preferences and CSites are shared
// by the process, so TearDown resets what the tests change there, or one test's answers would
// reach the next.
class LaunchAndEditTest : public ProgramRunTest {
 protected:
  void SetUp() override {
    ProgramRunTest::SetUp();
    record_ = scratch_ / "editor-run.txt";
    editor_ = Program("editor.sh", record_);
    HelperExtensionGroup group;
    group.SetExtensionsText(u".txt");
    group.SetPrimaryEditor(group.AddEditor(Wide(editor_), CString()));
    // The group goes to the front, where TearDown erases it and a test reaches it as groups[0]; a
    // test that put another group before it would break both.
    GetPrefsModel().helperApps.groups.insert(GetPrefsModel().helperApps.groups.begin(), group);
  }
  void TearDown() override {
    // The automation holds a pointer to this fixture, so it must be removed before the fixture is
    // destroyed.
    pl::SetDialogAutomation(nullptr);
    CSites& sites = CSites::Get();
    sites.m_MultiFileOpen = false;
    // As -1 is neither of the two reusable answers, the next read-only file is asked about afresh.
    sites.m_ReadOnlyAnswer = -1;
    sites.m_MultiFileCancelled = false;
    GetPrefsModel().helperApps.groups.erase(GetPrefsModel().helperApps.groups.begin());
    ProgramRunTest::TearDown();
  }

  static CString Wide(const std::string& path) { return CString(pl::FromUtf8(path)); }
  // A program that writes its working folder, then each argument, one a
  // line, to the record.
  std::string Program(const std::string& name, const std::string& record) {
    // The script collects its lines in a .tmp file and renames it last, so once the record exists
    // under its own name it is complete.
    const std::string path = scratch_ / name;
    std::ofstream(path) << "#!/bin/sh\nout='" << record << ".tmp'\npwd > \"$out\"\n"
                        << "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$out\"; done\n"
                        << "mv \"$out\" '" << record << "'\n";
    ::chmod(path.c_str(), 0755);
    return path;
  }
  // What the program recorded; empty when it did not run.
  std::vector<std::string> Recorded(const std::string& record) {
    // Waits up to about 5 seconds, 500 times 10 ms, because LaunchAndEdit returns without waiting
    // for the detached program. When no run is expected, the full time passes.
    for (int i = 0; i < 500 && !std::filesystem::exists(record); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(record);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // Removing the record makes the next call wait for a new run instead of reading this one
    // again.
    std::filesystem::remove(record);
    return lines;
  }
  std::string ReadOnlyFile(const std::string& name) {
    const std::string path = Write(name, "text");
    ::chmod(path.c_str(), 0444);
    return path;
  }
  static bool IsReadOnly(const std::string& path) {
    return (GetFileAttributesW(Wide(path)) & FILE_ATTRIBUTE_READONLY) != 0;
  }
  // Presses the button in the read-only question; notes that it was asked.
  void AnswerReadOnly(int button) {
    pl::SetDialogAutomation([this, button](HWND dialog) {
      // When no dialog opens this is not run and asked_ keeps its value, which is how a test tells
      // a kept answer from a question. The cast keeps other dialogs from counting.
      asked_ = dynamic_cast<CReadOnlyDlg*>(CWnd::FromHandlePermanent(dialog)) != nullptr;
      ::SendMessageW(::GetDlgItem(dialog, button), BM_CLICK, 0, 0);
    });
  }

  std::string record_;
  std::string editor_;
  bool asked_ = false;
};

// Both paths end at the attribute check in LaunchAndEdit, before any editor is looked for, so no
// message appears.
TEST_F(LaunchAndEditTest, AFolderOrAMissingFileDoesNothing) {
  pl::ScriptedMessageBoxes boxes;
  EXPECT_EQ(LaunchAndEdit(Wide(scratch_ / "pages")), 0);
  EXPECT_EQ(LaunchAndEdit(Wide(scratch_ / "pages/gone.txt")), 0);
  EXPECT_TRUE(boxes.Shown().empty());
}

// The file name holds blanks, quotes, a dollar sign and a semicolon, which a shell would split or
// expand. Exactly two lines, the folder and the unchanged path, show that none of this happened.
TEST_F(LaunchAndEditTest, TheEditorRunsWithThePathAloneInTheFilesFolder) {
  const std::string file = Write("notes \"a\" $HOME; x.txt", "text");
  ASSERT_EQ(LaunchAndEdit(Wide(file)), 1);
  const std::vector<std::string> lines = Recorded(record_);
  ASSERT_EQ(lines.size(), 2u);
  // The script may print its folder with symbolic links resolved, so the expected folder is made
  // canonical.
  EXPECT_EQ(std::filesystem::path(lines[0]), std::filesystem::canonical(scratch_ / "pages"));
  EXPECT_EQ(lines[1], file);
}

TEST_F(LaunchAndEditTest, PagesAndStyleSheetsWithoutAnEditorGoToTheProgram) {
  pl::ScriptedMessageBoxes boxes;
  const std::string page = Write("page.html", "<html><body>x</body></html>");
  ASSERT_EQ(LaunchAndEdit(Wide(page)), 1);
  PumpUntilIdle();
  EXPECT_NE(app_->FindOpenDocument(Wide(page)), nullptr);
  EXPECT_TRUE(boxes.Shown().empty());
  // The program's own opening decides about a style sheet; no outside
  // editor is looked for and none is missed.
  ASSERT_EQ(LaunchAndEdit(Wide(Write("site.css", "p { color: red }"))), 1);
  PumpUntilIdle();
  CString noEditor;
  GetLocalizedString(noEditor, u"launch and edit/no valid editor");
  // Opening the style sheet may bring up other messages; only the text about a missing editor is
  // ruled out.
  for (const pl::MessageBoxRequest& shown : boxes.Shown()) EXPECT_NE(shown.text, std::u16string(noEditor.View()));
  EXPECT_FALSE(std::filesystem::exists(record_));
}

// No editor is expected for this extension, so OutsideEditorFor comes back empty and LaunchAndEdit
// gives its message before any start is tried.
TEST_F(LaunchAndEditTest, AnExtensionNoEditorKnowsIsTold) {
  pl::ScriptedMessageBoxes boxes;
  EXPECT_EQ(LaunchAndEdit(Wide(Write("data.zzq", "x"))), 0);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  CString text;
  EXPECT_EQ(boxes.Shown()[0].text, std::u16string(GetLocalizedString(text, u"launch and edit/no valid editor").View()));
}

// The configured editor is an existing file without execute permission, so the search finds it and
// only the start fails. The message names that editor, not the file to be edited.
TEST_F(LaunchAndEditTest, AnEditorThatCannotStartIsToldWithItsPath) {
  const std::string broken = scratch_ / "not-a-program.txt";
  std::ofstream(broken) << "plain";
  GetPrefsModel().helperApps.groups[0].editors[0].path = Wide(broken);
  pl::ScriptedMessageBoxes boxes;
  EXPECT_EQ(LaunchAndEdit(Wide(Write("notes.txt", "text"))), 0);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  CString text;
  EXPECT_EQ(boxes.Shown()[0].text,
            std::u16string(FormatNumberedString(text, kEditorDidNotStartText, Wide(broken)).View()));
}

TEST_F(LaunchAndEditTest, AProgramFileRunsItselfOnlyWhenOpened) {
  const std::string ranRecord = scratch_ / "tool-run.txt";
  // The tool is made read-only below, so running it also shows that a program file skips the
  // read-only question.
  const std::string tool = Program("pages/tool.exe", ranRecord);
  ::chmod(tool.c_str(), 0555);
  EXPECT_EQ(LaunchAndEdit(Wide(tool), EditRequest::kLink), 0);
  // A program started by mistake would need a moment to write its record, so its absence is
  // checked after a short wait.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(std::filesystem::exists(ranRecord)) << "a page's link never runs a program";
  ASSERT_EQ(LaunchAndEdit(Wide(tool)), 1);
  const std::vector<std::string> lines = Recorded(ranRecord);
  ASSERT_EQ(lines.size(), 1u) << "no argument, and no read-only question";
  EXPECT_EQ(std::filesystem::path(lines[0]), std::filesystem::canonical(scratch_ / "pages"));
  // The .txt editor left no record either, so the tool was run directly and not handed to an
  // editor.
  EXPECT_FALSE(std::filesystem::exists(record_));
}

// Each button takes its own way through SettleReadOnlyFile: OK edits and keeps the file read-only,
// the first choice makes it writable, and cancel starts nothing and sets the cancel mark. No
// multiple open is under way, so no answer is kept between the cases.
TEST_F(LaunchAndEditTest, TheReadOnlyAnswerDecidesWhetherTheFileIsEditedAndHow) {
  const struct {
    int button;
    int result;
    bool readOnlyAfter;
    bool cancelled;
  } cases[] = {
      {IDOK, 1, true, false},
      {kReadOnlyFirstChoice, 1, false, false},
      {IDCANCEL, 0, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    // LaunchAndEdit sets this mark but never clears it, so each case has to begin with false.
    CSites::Get().m_MultiFileCancelled = false;
    const std::string file = ReadOnlyFile("locked" + std::to_string(c.button) + ".txt");
    AnswerReadOnly(c.button);
    asked_ = false;
    EXPECT_EQ(LaunchAndEdit(Wide(file)), c.result);
    EXPECT_TRUE(asked_);
    EXPECT_EQ(IsReadOnly(file), c.readOnlyAfter);
    EXPECT_EQ(CSites::Get().m_MultiFileCancelled, c.cancelled);
    // Two lines are the folder and the path. After a cancel there are none, and Recorded uses up
    // its whole wait.
    EXPECT_EQ(Recorded(record_).size(), c.result ? 2u : 0u);
  }
}

// The first half starts with a stored last choice, which makes the file writable without a dialog.
// The second half gives the middle choice in the dialog and checks that it is stored.
TEST_F(LaunchAndEditTest, AKeptAnswerForEveryFileIsUsedWithoutAsking) {
  CSites& sites = CSites::Get();
  sites.m_MultiFileOpen = true;
  sites.m_ReadOnlyAnswer = kReadOnlyLastChoice;
  // If the question did appear, this would press cancel and LaunchAndEdit would give 0, so an
  // unwanted dialog fails the test.
  AnswerReadOnly(IDCANCEL);
  const std::string file = ReadOnlyFile("page.txt");
  ASSERT_EQ(LaunchAndEdit(Wide(file)), 1);
  EXPECT_FALSE(asked_);
  EXPECT_FALSE(IsReadOnly(file));
  EXPECT_EQ(Recorded(record_).size(), 2u);

  sites.m_ReadOnlyAnswer = -1;
  AnswerReadOnly(kReadOnlyMiddleChoice);
  const std::string second = ReadOnlyFile("second.txt");
  ASSERT_EQ(LaunchAndEdit(Wide(second)), 1);
  EXPECT_TRUE(asked_);
  EXPECT_TRUE(IsReadOnly(second)) << "left as it is";
  EXPECT_EQ(sites.m_ReadOnlyAnswer, kReadOnlyMiddleChoice) << "kept for the other files";
  // Waits for the second run's record, so the detached script has finished writing before the
  // scratch folder is taken down.
  Recorded(record_);
}

}  // namespace
