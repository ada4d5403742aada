// The report's texts: error kinds, time stamps, transcripts, the server
// type, the classification of failures, the test folder's name and the log
// page.
#include <ctime>
#include <string>

#include "server/diagnose/diagnose_battery.h"
#include "server/diagnose/diagnose_errors.h"
#include "server/diagnose/diagnose_log.h"
#include "server/diagnose/diagnose_report.h"
#include "server/diagnose/diagnose_test_support.h"
#include "server/diagnose/server_type.h"

namespace {

// The base class loads the shipped string tables before each test, so expected texts are looked up
// by key and a changed wording does not break these tests.
class DiagnoseReportTest : public DiagnoseTextsTest {};

// Takes the first and the last kind of the table, some between them, and values beyond both ends.
// 27 is the last with a line, so 28 is the nearest that must fall back to the unknown text.
TEST_F(DiagnoseReportTest, ErrorKindsHaveTheirLinesAndOthersAnUnknownOne) {
  const struct {
    int kind;
    const char16_t* line;
  } cases[] = {
      {0, u"UNKNOWN, Should be rare and only used by protocol code.\n"},
      {16, u"ACCESS_DENIED - Permissions or likely permissions failure.\n"},
      {20, u"NOT_EMPTY - Attempt to remove a non-empty directory.\n"},
      {22, u"NOT_FILE -Attempt to do a file operation on a directory."},
      {27, u"METHOD_NOT_ALLOWED - Issuing an unsupported method against the remote server.\n"},
      {28, u"Unknown exception."},
      {40, u"Unknown exception."},
      {-1, u"Unknown exception."},
  };
  for (const auto& c : cases) {
    CString line;
    DescribeVerIRError(c.kind, line);
    EXPECT_EQ(line, CString(c.line)) << c.kind;
  }
}

// Midnight is among the cases because the hour must print as a single 0 while the minutes still
// print as 00.
TEST_F(DiagnoseReportTest, TheTimeStampHasNoLeadingZerosButInTheMinutes) {
  const struct {
    int hour, minute;
    const char16_t* expected;
  } cases[] = {
      {9, 5, u"3/7/2005\r\nLocalTime:  9:05\r\n"},
      {23, 40, u"3/7/2005\r\nLocalTime:  23:40\r\n"},
      {0, 0, u"3/7/2005\r\nLocalTime:  0:00\r\n"},
  };
  for (const auto& c : cases) {
    std::tm local{};
    // Years count from 1900 and months from 0, so 105, 2 and 7 make March 7, 2005.
    local.tm_year = 105;
    local.tm_mon = 2;
    local.tm_mday = 7;
    local.tm_hour = c.hour;
    local.tm_min = c.minute;
    // The text already there must survive, which shows that the stamp is appended and does not
    // replace the report.
    CString report(u"x");
    AppendTimeStampOf(report, local);
    EXPECT_EQ(report, CString(u"x") + c.expected);
  }
}

TEST_F(DiagnoseReportTest, ATranscriptGetsCarriageReturnsAndALineOfDashes) {
  // The input has bare LF ends, and its last line is ended too, so the dashes come out on a line
  // of their own.
  CString transcript(u"220 ready\n530 no\n");
  CString report;
  AppendTranscript(report, transcript);
  EXPECT_EQ(transcript, CString(u"220 ready\r\n530 no\r\n")) << "the caller's copy is rewritten too";
  EXPECT_EQ(Utf8(report),
            "\r\n" + Report(u"log/log_head") + "\r\n220 ready\r\n530 no\r\n" + std::string(78, '-') + "\r\n");
  CString success;
  AppendSuccessLine(success);
  EXPECT_EQ(Utf8(success), Report(u"ids_success") + "\r\n");
}

// Two cases hold two marks each. "WS_FTP" wins over "War FTP" although it stands later in the
// text, because 'S' sorts before 'a'. "Mac OS X Server" wins over "ProFTPD" because 'M' sorts
// before 'P'. "fu-wu-ftpd" shows that a mark may stand inside a word, while the upper-case
// "WU-FTPD" does not match "wu-".
TEST_F(DiagnoseReportTest, TheServerTypeIsTheFirstMarkInByteOrderCaseSensitive) {
  const struct {
    const char16_t* transcript;
    const char16_t* kind;
  } cases[] = {
      {u"220 ProFTPD 1.3.8 Server ready.\n", u"server_proftpd"},
      {u"220 War FTP and WS_FTP\n", u"server_ws_ftp"},
      {u"220 ProFTPD on Mac OS X Server\n", u"server_mac_os"},
      {u"220 WarFTP\n", u"server_war_ftod"},
      {u"220 War FTP\n", u"server_war_ftod"},
      {u"220 fu-wu-ftpd\n", u"server_wu_ftp"},
      {u"220 WU-FTPD\n", u"server_none"},
      {u"220 proftpd\n", u"server_none"},
      {u"", u"server_none"},
  };
  for (const auto& c : cases) {
    CString report(u"head");
    DetectServerTypeInto(c.transcript, report);
    // The line break is expected with "server_none" as well, since it does not depend on a match.
    EXPECT_EQ(Utf8(report), "head\r\n" + Report(c.kind)) << Utf8(c.transcript);
  }
}

// The step decides as much as the kind. Kind 19 is a failed connect at login, a timeout in the
// directory listing and a data error in the state step, and has no text of its own when a folder
// is made.
TEST_F(DiagnoseReportTest, FailuresAreClassifiedByStepAndKind) {
  const struct {
    DiagnoseStep step;
    int kind;
    const char16_t* pair;  // null: generic
  } cases[] = {
      {DiagnoseStep::kLogin, 16, u"simultaneous_conn_error"},
      {DiagnoseStep::kLogin, 7, nullptr},
      {DiagnoseStep::kLogin, 19, u"ids_conn_connect_failed"},
      {DiagnoseStep::kDirList, 19, u"ids_dirlist_timed_out"},
      {DiagnoseStep::kState, 19, u"ids_get_data_error"},
      {DiagnoseStep::kMakeDir, 19, nullptr},
      {DiagnoseStep::kWorkingDir, 0, u"ids_dir_opt_unknown"},
      {DiagnoseStep::kWorkingDir, 12, u"ids_dir_opt_badpath"},
      {DiagnoseStep::kPut, 17, u"ids_out_of_disk"},
      {DiagnoseStep::kChmod, 16, u"ids_chmod_access"},
      {DiagnoseStep::kExistence, 16, nullptr},
      {DiagnoseStep::kRenameReg, 40, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    // The two strings start filled to tell their handling apart: the report must keep "step: ",
    // and the error must lose "earlier".
    CString report(u"step: "), error(u"earlier");
    AppendClassifiedFailure(c.step, c.kind, report, error);
    // One suffix names both texts, the report's under the "noloc" prefix and the user's under the
    // plain one.
    if (c.pair) {
      EXPECT_EQ(Utf8(report), "step: " + Report(c.pair));
      EXPECT_EQ(Utf8(error), Message(c.pair));
    } else {
      // Without a pair the report still gets the English line of the kind, while the user gets
      // only the general message.
      CString line;
      DescribeVerIRError(c.kind, line);
      EXPECT_EQ(report, CString(u"step: ") + line);
      EXPECT_EQ(Utf8(error), Message(u"report/unknown"));
    }
  }
  CString line;
  DescribeVerIRError(40, line);
  EXPECT_EQ(line, CString(u"Unknown exception."));
}

// The count wraps at 36 to the fifth power, 60466176, so the number has at most five digits.
// 60466175 is "zzzzz" and the next count starts again at "0". 46 is 1 * 36 + 10, hence "1a".
TEST_F(DiagnoseReportTest, TheTestFolderNameIsTheTickCountInBase36) {
  EXPECT_EQ(DiagnoseFolderName(0), "qv_diagnose_0");
  EXPECT_EQ(DiagnoseFolderName(60466175), "qv_diagnose_zzzzz");
  EXPECT_EQ(DiagnoseFolderName(60466176), "qv_diagnose_0");
  EXPECT_EQ(DiagnoseFolderName(36 + 10), "qv_diagnose_1a");
}

TEST_F(DiagnoseReportTest, TheLogIsAnEscapedPageInTheUsersFolderAndKeepsOnlyTheLastRun) {
  const CString path = GetDiagnosticsLogPath();
  EXPECT_EQ(path, User(u"FTPServerCheckerLog.htm"));
  // Reads the page through the scratch folder's own path, which also shows that the log landed
  // there.
  const std::string native = scratch_ / "user/FTPServerCheckerLog.htm";
  EXPECT_TRUE(WriteDiagnosticsLog(path, FormatDiagnosticsLog(u"first.test", u"first report")));
  // The second run brings markup in both the host and the report, and nothing of the first may
  // remain in the file.
  EXPECT_TRUE(WriteDiagnosticsLog(path, FormatDiagnosticsLog(u"<b>host</b>", u"220 <script>alert(1)</script>\r\n")));
  const std::string page = pl::ReadFileBytes(native);
  EXPECT_EQ(page.find("first"), std::string::npos);
  EXPECT_EQ(page.find("<script>"), std::string::npos);
  EXPECT_NE(page.find("220 &lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos) << page;
  EXPECT_NE(page.find("&lt;b&gt;host&lt;/b&gt;"), std::string::npos);
  EXPECT_NE(page.find("<pre>"), std::string::npos) << "the frame itself stays markup";
  // Parent folders are not created, so the file cannot be opened, and this must come back as false
  // and not as an exception.
  EXPECT_FALSE(WriteDiagnosticsLog(User(u"missing\\folder\\log.htm"), u"x"));
}

}  // namespace
