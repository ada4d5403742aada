// The outside editor started on a page of the real program, with a small
// recording program standing in for the editor: how the page reaches it,
// what is asked first, and which editors count as the maker's.
#include "shell/app/outside/outside_editor.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "engine/document/core/cz_corvel_doc.h"
#include "engine/view/commands/frame/frame_command_ids.h"
#include "engine/view/frame/corvel_frame.h"
#include "platform/base/strings/utf.h"
#include "platform/win/system/message_box.h"
#include "shell/app/launch/program_run_fixture.h"
#include "shell/app/prefs/store/general_prefs.h"
#include "shell/app/prefs/store/prefs_model.h"

namespace {

// Makes a recording script the outside editor. The preferences are shared by the process, so
// TearDown empties the path again and sets the save setting to 2, whatever a test chose.
class OutsideEditorTest : public ProgramRunTest {
 protected:
  void SetUp() override {
    ProgramRunTest::SetUp();
    record_ = scratch_ / "editor-run.txt";
    editor_ = scratch_ / "editor.sh";
    // Writes its working folder, then each argument, one a line.
    std::ofstream(editor_) << "#!/bin/sh\nout='" << record_ << ".tmp'\npwd > \"$out\"\n"
                           << "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$out\"; done\n"
                           << "mv \"$out\" '" << record_ << "'\n";
    ::chmod(editor_.c_str(), 0755);
    GetPrefsModel().externalEditor.path = CString(pl::FromUtf8(editor_));
  }
  void TearDown() override {
    // A test's handler refers to that test's local variables, so it must not stay installed after
    // the test ends.
    SetHelperAppsPreferencesHandler(nullptr);
    GetPrefsModel().externalEditor.path.Empty();
    GetPrefsModel().externalEditor.saveOnLaunch = 2;
    ProgramRunTest::TearDown();
  }

  // The message queue is worked off before the document is looked up by its path; the tests check
  // the result for null before using it.
  CZCorvelDoc* OpenPage(const std::string& name) {
    const std::string path = Write(name);
    app_->OpenDocumentFile(CString(pl::FromUtf8(path)));
    PumpUntilIdle();
    return app_->FindOpenDocument(CString(pl::FromUtf8(path)));
  }
  // What the editor recorded; waits for the detached run to finish.
  std::vector<std::string> Recorded() {
    // Allows about 10 seconds, 1000 waits of 10 ms. The script renames its finished output to this
    // name last, so a record that exists is complete.
    for (int i = 0; i < 1000 && !std::filesystem::exists(record_); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::ifstream in(record_);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // Without this, a second call in the same test would read the old record instead of waiting
    // for its own run.
    std::filesystem::remove(record_);
    return lines;
  }

  std::string record_;
  std::string editor_;
};

// A shell would split this name at the blanks and expand the dollar sign. Two recorded lines, the
// folder and the whole path, show that it arrived as one argument.
TEST_F(OutsideEditorTest, APathWithBlanksAndQuotesIsOneArgumentInThePagesFolder) {
  CZCorvelDoc* page = OpenPage("my \"quoted\" page $HOME.html");
  ASSERT_NE(page, nullptr);
  pl::ScriptedMessageBoxes boxes;
  ASSERT_NE(EditInOutsideEditor(nullptr, page), 0);
  const std::vector<std::string> lines = Recorded();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(std::filesystem::path(lines[0]), std::filesystem::canonical(scratch_ / "pages"));
  EXPECT_EQ(lines[1], std::string(scratch_ / "pages") + "/my \"quoted\" page $HOME.html");
  EXPECT_TRUE(boxes.Shown().empty()) << "an unchanged page asks nothing";
}

// Sends the command to the active frame instead of calling EditInOutsideEditor, so the way from
// the command to the frame's page is tested too.
TEST_F(OutsideEditorTest, TheFramesCommandStartsTheEditorOnItsPage) {
  CZCorvelDoc* page = OpenPage("quoted \"frame\" page.html");
  ASSERT_NE(page, nullptr);
  CorvelFrame* frame = app_->Services().GetActiveCorvelFrame();
  ASSERT_NE(frame, nullptr);
  pl::ScriptedMessageBoxes boxes;
  frame->SendMessage(WM_COMMAND, kExternalEditorCommand, 0);
  const std::vector<std::string> lines = Recorded();
  ASSERT_EQ(lines.size(), 2u) << "the editor gets the page as its one argument";
  EXPECT_EQ(lines[1], std::string(scratch_ / "pages") + "/quoted \"frame\" page.html");
}

TEST_F(OutsideEditorTest, SaveOnLaunchDecidesWhatHappensToChanges) {
  CZCorvelDoc* page = OpenPage("changed.html");
  ASSERT_NE(page, nullptr);
  // Setting 0 leaves the changes unsaved, 1 saves without asking, and 2 asks, once with No and
  // once with Yes. The editor starts in all four cases, so No declines the saving and not the
  // launch.
  const struct {
    int saveOnLaunch;
    int answer;  // 0: no question expected
    bool saved;
  } cases[] = {{0, 0, false}, {1, 0, true}, {2, IDNO, false}, {2, IDYES, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.saveOnLaunch);
    GetPrefsModel().externalEditor.saveOnLaunch = c.saveOnLaunch;
    // Marked again for each case, because a case that saves clears the mark and an unmodified page
    // skips the save setting altogether.
    page->SetModifiedFlag(TRUE);
    pl::ScriptedMessageBoxes boxes;
    if (c.answer) boxes.Answer(c.answer);
    ASSERT_NE(EditInOutsideEditor(nullptr, page), 0);
    // The lines do not matter here; the call waits for this run and clears its record before the
    // next case.
    Recorded();
    EXPECT_EQ(boxes.Shown().size(), c.answer ? 1u : 0u);
    if (c.answer) {
      // The mask keeps the icon bits of the box type: MB_YESNO is 4 and MB_ICONQUESTION is 0x20,
      // so 0x24 becomes 0x20.
      EXPECT_EQ(boxes.Shown()[0].type & 0xF0, MB_ICONQUESTION);
    }
    EXPECT_EQ(page->IsModified() == FALSE, c.saved);
  }
  page->SetModifiedFlag(FALSE);
}

TEST_F(OutsideEditorTest, ANeverSavedPageAsksAndCancelStartsNothing) {
  CZCorvelDoc* page = OpenPage("later-untitled.html");
  ASSERT_NE(page, nullptr);
  // Emptying the path makes an opened page look never saved, which is what the loop in
  // EditInOutsideEditor tests for.
  page->SetPathName(u"", FALSE);
  pl::ScriptedMessageBoxes boxes;
  // Cancel leaves the loop at the first question, so exactly one box is shown and DoFileSave is
  // not reached.
  boxes.Answer(IDCANCEL);
  EXPECT_EQ(EditInOutsideEditor(nullptr, page), 0);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].type & 0x0F, MB_OKCANCEL);
  EXPECT_FALSE(std::filesystem::exists(record_));
  page->SetModifiedFlag(FALSE);
}

// The first handler changes nothing, so the second look for an editor fails too and the call gives
// 0. The next one stores a usable path, and the same call goes on to start the editor.
TEST_F(OutsideEditorTest, WithoutAnEditorThePreferencesAreShownFirst) {
  CZCorvelDoc* page = OpenPage("plain.html");
  ASSERT_NE(page, nullptr);
  int shown = 0;
  // A path that names no file counts as no editor, just as an empty path does.
  GetPrefsModel().externalEditor.path = CString(pl::FromUtf8(scratch_ / "no-such-editor"));
  SetHelperAppsPreferencesHandler([&] { ++shown; });
  EXPECT_EQ(EditInOutsideEditor(nullptr, page), 0);
  EXPECT_EQ(shown, 1);
  // The user picks the editor there.
  SetHelperAppsPreferencesHandler([&] {
    ++shown;
    GetPrefsModel().externalEditor.path = CString(pl::FromUtf8(editor_));
  });
  EXPECT_NE(EditInOutsideEditor(nullptr, page), 0);
  // The count runs over both calls, so 2 means that the handler ran once in each.
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(Recorded().size(), 2u);
}

// The file name alone decides, without regard to case: 5, 9 and the plus sign count, while 2, no
// digit and X do not. The name in a folder does not count, nor does a .com file.
TEST(LodgelineEditorTest, OnlyVersionThreeAndLaterCount) {
  const struct {
    const char16_t* path;
    bool counts;
  } cases[] = {
      {u"C:\\Tools\\Lodgeline5.exe", true},   {u"C:\\Tools\\lodgeline+.EXE", true},
      {u"C:\\Tools\\Lodgeline9.exe", true},   {u"C:\\Tools\\Lodgeline2.exe", false},
      {u"C:\\Tools\\Lodgeline.exe", false},   {u"C:\\Tools\\LodgelineX.exe", false},
      {u"C:\\Lodgeline5\\editor.exe", false}, {u"C:\\Tools\\Lodgeline5.com", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsLodgelineVersion3OrLater(CString(c.path)), c.counts) << pl::ToUtf8(c.path);
}

}  // namespace
