// A script's Open With in the running program: the user picks a program in
// the file dialog and it starts on the file; a file that is not there is
// named as such and nothing is asked.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/base/strings/utf.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/dlg/file_dialog.h"
#include "platform/fs/file_url.h"
#include "platform/fs/native_path.h"
#include "platform/fs/test_files.h"
#include "script/runtime/js_evaluate.h"
#include "script/runtime/js_interp.h"
#include "testing/workspace_program.h"

// Named: the program tests share unity batches.
namespace open_with_program_test {

namespace fs = std::filesystem;

class OpenWithProgramTest : public WorkspaceRunningProgramTest {
 protected:
  // Runs the script call in the active page's document, so a page must be open first. The path
  // goes in as a file URL inside a quoted script string, and the pumping lets the resulting
  // messages be handled before the test checks anything.
  void OpenWith(const std::string& path) {
    CorvelDoc* page = GetActiveCorvelView()->GetCorvelDocument();
    SetJSCurrentDocument(page);
    const std::u16string address(pl::PathToFileURL(pl::FromNative(path)));
    CString result;
    JSEvaluateInDocument(nullptr, page, (u"tl.openWithBrowseDialog('" + address + u"')").c_str(), u"menu.js", CString(),
                         1, u"test", &result, 0, true, true, true, true, 0, false);
    PumpUntilIdle();
  }
};

TEST_F(OpenWithProgramTest, TheChosenProgramStartsOnTheFileAndAMissingFileIsNamed) {
  ASSERT_NE(OpenPage("start.html", "<html><body><p>start</p></body></html>"), nullptr);
  const std::string notes = PagePath("notes.txt");
  std::ofstream(notes) << "notes";
  const std::string opened = scratch_ / "opened.txt";
  const std::string program = scratch_ / "viewer.sh";
  // The script writes its working directory and first argument to a ".part" file and then renames
  // it. The wait below looks only for the final name, so it cannot find a half-written file.
  std::ofstream(program) << "#!/bin/sh\nprintf '%s %s' \"$(pwd)\" \"$1\" > '" << opened << ".part'\nmv '" << opened
                         << ".part' '" << opened << "'\n";
  // Without the execute permission the script could not be started as a program.
  chmod(program.c_str(), 0755);

  int asked = 0;
  pl::SetDialogAutomation([&](HWND window) {
    ++asked;
    ::SetDlgItemTextW(window, kFileDialogNameBox, CString(pl::FromNative(program)).GetString());
    ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  });
  OpenWith(notes);
  EXPECT_EQ(asked, 1);
  // The program runs in a process of its own, so its output may appear some time after OpenWith
  // returns.
  ASSERT_TRUE(WaitFor([&] { return fs::exists(opened); }, settling_)) << messages_;
  EXPECT_EQ(pl::ReadFileBytes(opened), fs::path(notes).parent_path().string() + " " + notes) << "in the file's folder";

  // Emptied so that a message found below can only come from the missing file. The dialog callback
  // stays in place, so an unwanted dialog would raise the count.
  messages_.clear();
  OpenWith(PagePath("gone.txt"));
  pl::SetDialogAutomation(nullptr);
  EXPECT_EQ(asked, 1) << "nothing to open: no program is asked for";
  EXPECT_FALSE(messages_.empty()) << "the user is told the file is not there";
}

}  // namespace open_with_program_test
