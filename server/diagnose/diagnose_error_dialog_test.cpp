// The error dialog on a real window with the program's template: its icon
// tells a blocking failure from a warning, and its button hands the log to
// the web browser (a recording opener here).
#include "server/diagnose/diagnose_error_dialog.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/dlg/control_styles.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "platform/reg/profile.h"
#include "server/diagnose/diagnose_log.h"
#include "shell/dialogs/testing/program_dialog_test.h"

namespace {

// Drives the dialog through an automation hook and replaces the browser with a small script, so
// the test can read back what the button opened.
class DiagnoseErrorDialogTest : public ProgramDialogTest {
 protected:
  void SetUp() override {
    ProgramDialogTest::SetUp();
    SetUpDialogs(u"Quillory Diagnose Test", {"ftp_checker.xml"});
    // The script appends its first argument to a file named after itself plus ".log", the file
    // Opened reads. It needs the execute bit to be run.
    opener_ = scratch_.Write("opener", "#!/bin/sh\necho \"$1\" >> \"$0.log\"\n");
    chmod(opener_.c_str(), 0755);
    setenv("QUILLORY_OPENER", opener_.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("QUILLORY_OPENER");
    pl::SetDialogAutomation(nullptr);
    pl::AppProfile().SetRegistryKey(u"", u"");
    unsetenv("QUILLORY_REGISTRY_DIR");
    ConfigurationTest::TearDown();
  }

  // Polls, since the opener may write its line after the click has returned: 500 rounds of 10 ms,
  // about five seconds. On a time-out it returns what it has, and the caller's size check fails.
  std::vector<std::string> Opened(size_t expected) const {
    std::vector<std::string> lines;
    for (int wait = 0; wait < 500; ++wait) {
      // Each round reads the file from its start, so lines of the round before must go.
      lines.clear();
      std::ifstream in(opener_ + ".log");
      for (std::string line; std::getline(in, line);) lines.push_back(line);
      if (lines.size() >= expected) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return lines;
  }

  std::string opener_;
};

TEST_F(DiagnoseErrorDialogTest, TheMessageShowsBesideItsIconAndViewLogOpensTheLog) {
  // Written first, so that the button has a log to open.
  ASSERT_TRUE(WriteDiagnosticsLog(GetDiagnosticsLogPath(), FormatDiagnosticsLog(u"files.test", u"report")));
  for (const int flag : {1, 0}) {
    SCOPED_TRACE(flag);
    std::string message;
    bool icon = false;
    // Texts and icon are read while the window exists and compared after DoModal. The closing IDOK
    // click is what lets DoModal return.
    pl::SetDialogAutomation([&](HWND dialog) {
      message = pl::ToUtf8(dlgtest::TextOf(::GetDlgItem(dialog, DiagnoseErrorDialog::kMessageId)));
      icon = ::SendMessageW(::GetDlgItem(dialog, DiagnoseErrorDialog::kIconId), STM_GETICON, 0, 0) != 0;
      const HWND view = ::GetDlgItem(dialog, DiagnoseErrorDialog::kViewLogId);
      ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(DiagnoseErrorDialog::kViewLogId, BN_CLICKED),
                     reinterpret_cast<LPARAM>(view));
      EXPECT_FALSE(pl::DialogEnded(dialog)) << "the dialog stays open";
      ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                     reinterpret_cast<LPARAM>(::GetDlgItem(dialog, IDOK)));
    });
    DiagnoseErrorDialog dialog(u"You may not upload files.", nullptr, flag);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(message, "You may not upload files.");
    EXPECT_TRUE(icon);
  }
  // One click for each of the two flags gives two lines.
  const std::vector<std::string> opened = Opened(2);
  ASSERT_EQ(opened.size(), 2u);
  // ViewLog passes a file URL, yet the opener is expected to receive the plain path.
  EXPECT_EQ(opened[0], (scratch_ / "user/FTPServerCheckerLog.htm")) << "the log as the browser gets it";
}

}  // namespace
