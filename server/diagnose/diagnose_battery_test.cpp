// The battery against the loopback FTP server, scripted to misbehave the
// ways real servers do.
#include "server/diagnose/diagnose_battery.h"

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/net/verir/ftp_test_server.h"
#include "server/diagnose/diagnose_test_support.h"

namespace {

namespace fs = std::filesystem;
using QVVerIR::testing::FtpServerOptions;
using QVVerIR::testing::FtpTestServer;

// Everything a test wants to know after the battery object is gone. The -1 defaults differ from
// all of Run's results, so a field that was not filled in shows up.
struct BatteryRun {
  int result = -1;
  std::string report;
  std::string error;
  int fastFileExists = -1;
  int alternateRename = -1;
  int progress = -1;
  std::string testFolder;
};

// The defaults describe a run that should pass: an existing remote folder, the server's own
// password, quick existence tests on and one retry allowed. Tests change just the field they are
// about.
struct BatterySettings {
  std::u16string remote = u"/www/";
  int fast = 1;
  int alternate = 0;
  int retry = 1;
  std::u16string password = pl::FromUtf8(FtpTestServer::kPassword);
};

class DiagnoseBatteryTest : public DiagnoseTextsTest {
 protected:
  void SetUp() override {
    DiagnoseTextsTest::SetUp();
    // Keeps proxy settings in the environment from diverting connections meant for the loopback
    // server. The last argument overwrites a value that is already set.
    setenv("no_proxy", "*", 1);
  }
  void TearDown() override {
    // Done here and not at the end of a test, so a replaced check does not leak into later tests
    // even when an assertion stops the test early.
    SetSocketsVersionCheck(nullptr);
    DiagnoseTextsTest::TearDown();
  }

  // A short wait keeps a silent server from holding the test for 90 s.
  static void Configure(DiagnoseTest& battery, const FtpTestServer& server, const BatterySettings& settings) {
    battery.SetConnectionSettings(u"127.0.0.1", CString(pl::FromUtf8(std::to_string(server.port()))),
                                  CString(pl::FromUtf8(FtpTestServer::kUser)), CString(settings.password),
                                  CString(settings.remote), CString(), CString(), u"5", 0);
    battery.SetOptions(1, settings.fast, settings.alternate, settings.retry);
  }

  // Runs one fresh battery and copies out its results. A nonempty leftover is a folder created in
  // advance inside the test folder, as if an earlier run had stopped halfway.
  static BatteryRun RunOn(const FtpTestServer& server, const BatterySettings& settings = {},
                          const std::string& leftover = {}) {
    // The default remote folder has to exist before the battery tries to enter it.
    fs::create_directories(fs::path(server.root()) / "www");
    DiagnoseTest battery;
    Configure(battery, server, settings);
    BatteryRun run;
    // Read before Run because the leftover folder has to be created under this very name.
    run.testFolder = battery.TestFolder();
    if (!leftover.empty()) fs::create_directories(fs::path(server.root()) / "www" / run.testFolder / leftover);
    // The error text starts filled so that tests can tell a run that leaves it alone from one that
    // replaces it.
    CString report, error(u"earlier text");
    run.result = battery.Run(report, error);
    run.report = Utf8(report);
    run.error = Utf8(error);
    run.fastFileExists = battery.FastFileExists();
    run.alternateRename = battery.AlternateRename();
    run.progress = battery.ProgressPosition();
    return run;
  }

  // Checks that the battery removed what it made. A missing folder makes fs::is_empty throw, so it
  // cannot pass for an empty one.
  static bool Empty(const FtpTestServer& server, const std::string& folder = "www") {
    return fs::is_empty(fs::path(server.root()) / folder);
  }
};

TEST_F(DiagnoseBatteryTest, AServerThatDoesEverythingPassesAndIsLeftAsItWas) {
  FtpTestServer server;
  const BatteryRun run = RunOn(server);
  EXPECT_EQ(run.result, kDiagnosePassed) << run.report;
  EXPECT_EQ(run.error, "earlier text") << "a passing run writes no error text";
  // The full count, equal to the total that Run gives the progress display: no step was skipped
  // and none was repeated.
  EXPECT_EQ(run.progress, 14);
  EXPECT_EQ(run.fastFileExists, 1);
  EXPECT_EQ(run.alternateRename, 0);
  EXPECT_TRUE(Empty(server));
  EXPECT_TRUE(run.report.ends_with(Report(u"ids_summary"))) << run.report;
  // The spaces around the folder come from EnterRemoteFolder, which writes label, folder and
  // result on one line.
  EXPECT_NE(run.report.find(Report(u"report/workingdir") + "  /www/  " + Report(u"ids_success")), std::string::npos);
  EXPECT_NE(
      run.report.find("\r\n" + Report(u"server_none") + "\r\n" + Report(u"report/login") + Report(u"ids_success")),
      std::string::npos);
  // The summary removes the file moved back up, the sub folder and the test folder.
  const std::string cleanUp = Report(u"report/delfile") + Report(u"ids_success") + "\r\n" + Report(u"report/deldir") +
                              Report(u"ids_success") + "\r\n" + Report(u"report/deldir") + Report(u"ids_success") +
                              "\r\n" + Report(u"ids_summary");
  // Searching for the whole block in one piece checks the order too: the file goes first, then the
  // sub folder, then the test folder, because a folder must be empty before it can be removed.
  EXPECT_NE(run.report.find(cleanUp), std::string::npos) << run.report;
  EXPECT_EQ(run.report.find(FtpTestServer::kPassword), std::string::npos);
}

TEST_F(DiagnoseBatteryTest, WithoutARemoteFolderTheTestFolderIsMadeInTheLoginFolderInThirteenSteps) {
  FtpServerOptions options;
  // Refusing the permissions as well shows that neither a skipped remote folder nor a missing SITE
  // CHMOD keeps the run from passing.
  options.refuse = "SITE CHMOD";
  options.refuseReply = "502 No permissions here.";
  FtpTestServer server(options);
  BatterySettings settings;
  settings.remote.clear();
  const BatteryRun run = RunOn(server, settings);
  EXPECT_EQ(run.result, kDiagnosePassed) << run.report;
  // One less than the full 14, because EnterRemoteFolder returns before showing its step.
  EXPECT_EQ(run.progress, 13);
  EXPECT_EQ(run.report.find(Report(u"report/workingdir")), std::string::npos);
  // The only entry left in the root is the www folder RunOn made, so the test folder, created
  // directly in the root this time, is gone.
  EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(server.root()), {}),
            std::vector<fs::path>{fs::path(server.root()) / "www"});
}

// Making the folder fails because it exists, and that step has no clean-up, so the old content has
// to survive the run.
TEST_F(DiagnoseBatteryTest, ATestFolderLeftByAnEarlierRunStopsTheBatteryAndIsKept) {
  FtpTestServer server;
  const BatteryRun run = RunOn(server, {}, "old");
  EXPECT_EQ(run.result, kDiagnoseFailed);
  EXPECT_EQ(run.error, Message(u"ids_mkdir_resource_exists"));
  EXPECT_NE(run.report.find(Report(u"report/mkdir") + Report(u"ids_mkdir_resource_exists")), std::string::npos);
  EXPECT_TRUE(fs::is_directory(fs::path(server.root()) / "www" / run.testFolder / "old"));
}

TEST_F(DiagnoseBatteryTest, AFirewallGetsTheLoginWithTheServerAndItsPort) {
  FtpTestServer server;
  for (const auto& [port, login] :
       {std::pair<std::u16string, std::string>{u"2121", "user@files.test:2121"}, {u"", "user@files.test"}}) {
    DiagnoseTest battery;
    battery.SetConnectionSettings(u"files.test", CString(port), u"user", u"pw", u"/www/", u"127.0.0.1",
                                  CString(pl::FromUtf8(std::to_string(server.port()))), u"5", 1);
    CString report, error;
    EXPECT_EQ(battery.Run(report, error), kDiagnoseFailed);
    // SiteAddress can still be checked after the failed login, since Run builds the address before
    // the first step.
    EXPECT_EQ(battery.SiteAddress().GetUser(), login);
    EXPECT_EQ(battery.SiteAddress().GetHost(), "127.0.0.1");
    EXPECT_EQ(battery.SiteAddress().GetPort(), server.port());
    EXPECT_EQ(Utf8(error), Message(u"ids_conn_login_failed")) << "the loopback server knows no such login";
    EXPECT_NE(Utf8(report).find(Report(u"report/proxy_host") + "127.0.0.1\r\n"), std::string::npos);
  }
}

TEST_F(DiagnoseBatteryTest, ARefusedLoginIsReportedWithTheServersRepliesButNeverThePassword) {
  FtpServerOptions options;
  // The server's name sits behind markup in the greeting, so this also checks that detection finds
  // it in the middle of the line.
  options.banner = "<script>alert(1)</script> ProFTPD 1.3 ready";
  FtpTestServer server(options);
  BatterySettings settings;
  settings.password = u"wrong-secret";
  const BatteryRun run = RunOn(server, settings);
  EXPECT_EQ(run.result, kDiagnoseFailed);
  EXPECT_EQ(run.error, Message(u"ids_conn_login_failed"));
  // Fixes the order on the failing path: server type, login label, classified error, then the
  // transcript beginning with the 220 greeting. The server type can be there because detection
  // runs before the failure is raised.
  const std::string expected = "\r\n" + Report(u"server_proftpd") + Report(u"report/login") +
                               Report(u"ids_conn_login_failed") + "\r\n" + Report(u"log/log_head") + "\r\n220 ";
  EXPECT_NE(run.report.find(expected), std::string::npos) << run.report;
  EXPECT_NE(run.report.find("\r\n530 "), std::string::npos) << run.report;
  // Neither the PASS command nor the password that was sent may reach the report, which holds the
  // server's replies only.
  EXPECT_EQ(run.report.find("PASS"), std::string::npos);
  EXPECT_EQ(run.report.find("wrong-secret"), std::string::npos);
  EXPECT_EQ(run.report.find(" > "), std::string::npos) << "commands stay out of the transcript";
}

TEST_F(DiagnoseBatteryTest, AListingThatNamesAnotherFileFailsAndCleansUp) {
  FtpServerOptions options;
  options.extraEntry = "stranger.htm";
  FtpTestServer server(options);
  const BatteryRun run = RunOn(server);
  EXPECT_EQ(run.result, kDiagnoseFailed);
  EXPECT_EQ(run.error, Message(u"ids_fallback_failed"));
  // The upload is listed first and earns a success line; the stranger after it then fails the same
  // step. Both results therefore stand behind one label.
  EXPECT_NE(
      run.report.find(Report(u"report/fallback") + Report(u"ids_success") + "\r\n" + Report(u"ids_fallback_failed")),
      std::string::npos)
      << run.report;
  // The seven steps from login to the listing check were shown, and the failure ended the run
  // there.
  EXPECT_EQ(run.progress, 7);
  EXPECT_TRUE(Empty(server));
}

// The server keeps part of the upload and reports a failure. The clean-up for this step removes
// only the folder, not the file, so the piece stays behind and the folder with it.
TEST_F(DiagnoseBatteryTest, AnUploadCutShortLeavesItsPieceAndTheFolderThatCannotBeRemoved) {
  FtpServerOptions options;
  options.partialStor = true;
  FtpTestServer server(options);
  const BatteryRun run = RunOn(server);
  EXPECT_EQ(run.result, kDiagnoseFailed);
  EXPECT_EQ(run.error, Message(u"ids_out_of_disk"));
  // The folder still holds the piece, so its removal is refused, and the report names that reason
  // in place of a success.
  EXPECT_NE(run.report.find(Report(u"report/deldir") + Report(u"ids_mkdir_resource_exists")), std::string::npos)
      << run.report;
  EXPECT_TRUE(fs::exists(fs::path(server.root()) / "www" / run.testFolder / "upload_test1_reg_.htm"));
  EXPECT_NE(run.report.find("upload_test1_reg_.htm is not retrievable."), std::string::npos)
      << "the write looked for a file of its name first: it never overwrites one\n"
      << run.report;
}

TEST_F(DiagnoseBatteryTest, AQuickExistenceTestThatSeesAMissingFileTurnsFtpOptimizationOff) {
  FtpServerOptions options;
  // The server claims that a file exists which nobody uploaded, so the check for an absent file
  // fails while quick tests are on.
  options.phantom = "no_exist_file_.htm";
  FtpTestServer server(options);
  const BatteryRun retried = RunOn(server);
  EXPECT_EQ(retried.result, kDiagnosePassed) << retried.report;
  EXPECT_EQ(retried.fastFileExists, 0);
  // The failed check is followed by the switched option and then by the state check again, which
  // shows that the whole block is repeated and not just the failed test.
  EXPECT_NE(retried.report.find(Report(u"report/exists_nega") + Report(u"report/optimized") + "no\r\n" +
                                Report(u"report/state") + Report(u"ids_success")),
            std::string::npos)
      << retried.report;
  EXPECT_EQ(retried.progress, 16) << "the second pass shows both existence tests again";
  EXPECT_TRUE(Empty(server));

  BatterySettings once;
  // With no retry allowed, the same fault ends the run and the option keeps its starting value.
  once.retry = 0;
  const BatteryRun failed = RunOn(server, once);
  EXPECT_EQ(failed.result, kDiagnoseFailed);
  EXPECT_EQ(failed.error, Message(u"ids_fileexists_opt_yes"));
  EXPECT_EQ(failed.fastFileExists, 1);
  EXPECT_TRUE(Empty(server));
}

TEST_F(DiagnoseBatteryTest, WithoutOptimizationAnUploadTheListingMissesFailsAtOnce) {
  FtpServerOptions options;
  // The listing of the existence test: after the site folder's, the upload's look for a file of
  // its name, the test folder's and the state check's.
  options.emptyListing = "LIST:5";
  FtpTestServer server(options);
  BatterySettings settings;
  // With quick tests off, existence is judged from listings, so hiding the upload from one listing
  // is enough to make it look missing.
  settings.fast = 0;
  const BatteryRun run = RunOn(server, settings);
  EXPECT_EQ(run.result, kDiagnoseFailed);
  EXPECT_EQ(run.error, Message(u"ids_fileexists_opt_no"));
  EXPECT_EQ(run.fastFileExists, 0) << "no retry for this check";
  EXPECT_TRUE(Empty(server));
}

TEST_F(DiagnoseBatteryTest, AnEmptyTestFolderListingPassesWithoutASuccessLine) {
  FtpServerOptions options;
  // With quick tests on, the upload's look for an existing file sends no LIST. The second listing
  // is therefore the one in CheckListing, after the site folder's.
  options.emptyListing = "LIST:2";
  FtpTestServer server(options);
  const BatteryRun run = RunOn(server);
  EXPECT_EQ(run.result, kDiagnosePassed) << run.report;
  // The two labels stand directly next to each other: the listing loop had no entry to report on,
  // and the run went on.
  EXPECT_NE(run.report.find(Report(u"report/fallback") + Report(u"report/state")), std::string::npos);
}

// Times up to second 0 make the uploaded file count as missing, and second 1 is the first that
// passes. 20380119031408 is second 2147483648, one more than a signed 32-bit number can hold.
TEST_F(DiagnoseBatteryTest, ModificationTimesFrom1970ToBeyond2038AreTold) {
  const struct {
    const char* stamp;
    int result;
  } cases[] = {
      {"19691231235959", kDiagnoseFailed}, {"19700101000000", kDiagnoseFailed},  // rounds to second 0
      {"19700101000001", kDiagnosePassed}, {"20380119031408", kDiagnosePassed}, {"20400101000000", kDiagnosePassed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stamp);
    FtpServerOptions options;
    options.mdtm = c.stamp;
    FtpTestServer server(options);
    BatterySettings settings;
    // Without this the failing stamps would switch quick tests off and the block would run again,
    // hiding the result being checked.
    settings.retry = 0;
    const BatteryRun run = RunOn(server, settings);
    EXPECT_EQ(run.result, c.result) << run.report;
    if (c.result == kDiagnoseFailed) {
      EXPECT_EQ(run.error, Message(u"ids_fileexists_opt_yes"));
    }
    EXPECT_TRUE(Empty(server));
  }
}

TEST_F(DiagnoseBatteryTest, AnEmptyDownloadFailsTheStateCheck) {
  FtpServerOptions options;
  // The upload works but downloading it returns nothing, so the state check can trust neither kind
  // of existence test.
  options.emptyRetr = true;
  FtpTestServer server(options);
  BatterySettings settings;
  settings.retry = 0;
  const BatteryRun run = RunOn(server, settings);
  EXPECT_EQ(run.result, kDiagnoseFailed);
  EXPECT_NE(run.report.find(Report(u"report/state") +
                            "There is a major problem, we cannot use either the optimized or non-optimized file "
                            "exists tests.\n"),
            std::string::npos)
      << run.report;
  EXPECT_EQ(run.error, Message(u"report/unknown"));
  EXPECT_TRUE(Empty(server));
}

TEST_F(DiagnoseBatteryTest, ARenameThatSilentlyDoesNothingGivesTwoAfterTheCleanUp) {
  FtpServerOptions options;
  // The server answers the rename with success and leaves the file where it was, so only a look at
  // the files afterwards can reveal it.
  options.fakeRename = true;
  FtpTestServer server(options);
  const BatteryRun run = RunOn(server);
  EXPECT_EQ(run.result, kDiagnoseSilentRename);
  EXPECT_EQ(run.error, Message(u"ids_rename_alt"));
  const size_t failure = run.report.find(Report(u"report/rename_reg") + Report(u"ids_rename_alt"));
  ASSERT_NE(failure, std::string::npos) << run.report;
  // Each search starts where the one before it matched, so the report must show the failure, then
  // the deleted file, then the removed folder in that order.
  const size_t deleted = run.report.find(Report(u"report/delfile") + Report(u"ids_success"), failure);
  EXPECT_NE(deleted, std::string::npos);
  EXPECT_NE(run.report.find(Report(u"report/deldir") + Report(u"ids_success"), deleted), std::string::npos);
  EXPECT_EQ(run.alternateRename, 0) << "no retry for the rename in place";
  EXPECT_TRUE(Empty(server));
}

TEST_F(DiagnoseBatteryTest, ARefusedMoveSwitchesTheRenameStyleAndRebuildsTheTestFolder) {
  FtpServerOptions options;
  options.refuse = "RNTO:2";  // the move into the sub folder
  options.refuseReply = "532 Moves need an account.";
  FtpTestServer server(options);
  const BatteryRun run = RunOn(server);
  EXPECT_EQ(run.result, kDiagnosePassed) << run.report;
  EXPECT_EQ(run.alternateRename, 1);
  // The label appears twice: once for the refused move, followed directly by the switched style,
  // and once for the second try that succeeds.
  EXPECT_NE(run.report.find(Report(u"report/rename_sub") + Report(u"report/alt_rename") + "yes\r\n" +
                            Report(u"report/rename_sub") + Report(u"ids_success")),
            std::string::npos)
      << run.report;
  EXPECT_EQ(run.progress, 14) << "the move is tried again without a step of its own";
  EXPECT_TRUE(Empty(server));

  BatterySettings once;
  once.retry = 0;
  // A new server is needed because the first one has already counted past its second RNTO and
  // would no longer refuse the move.
  FtpTestServer strict(options);
  const BatteryRun failed = RunOn(strict, once);
  EXPECT_EQ(failed.result, kDiagnoseFailed);
  EXPECT_EQ(failed.error, Message(u"ids_rename_alt"));
  EXPECT_TRUE(Empty(strict));
}

TEST_F(DiagnoseBatteryTest, RefusedPermissionsAreReportedAndTheBatteryStillPasses) {
  const struct {
    const char* reply;
    std::u16string reportText;
    // An empty string stands for the access message, which cannot be looked up as plainly in this
    // table; the comparison below fills it in.
    std::string error;
  } cases[] = {
      {"502 SITE CHMOD not understood.", u"ids_chmod_unimplemented", "earlier text"},
      {"532 Permissions need an account.", u"ids_chmod_access", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply);
    FtpServerOptions options;
    options.refuse = "SITE CHMOD";
    options.refuseReply = c.reply;
    FtpTestServer server(options);
    const BatteryRun run = RunOn(server);
    EXPECT_EQ(run.result, kDiagnosePassed) << run.report;
    // A command the server does not know leaves the caller's error text alone, while a refusal for
    // lack of rights replaces it. The run passes in both cases.
    EXPECT_EQ(run.error, c.error.empty() ? Message(u"ids_chmod_access") : c.error);
    const size_t chmod = run.report.find(Report(u"report/chmod") + Report(c.reportText) + "\r\n" +
                                         Report(u"log/log_head") + "\r\n" + c.reply);
    EXPECT_NE(chmod, std::string::npos) << run.report;
    // Searching on from the permission failure shows that the summary's clean-up still ran after
    // it.
    EXPECT_NE(run.report.find(Report(u"report/delfile"), chmod), std::string::npos);
    EXPECT_TRUE(Empty(server));
  }
}

bool NoSockets() { return false; }

TEST_F(DiagnoseBatteryTest, WithoutSocketsNothingRuns) {
  FtpTestServer server;
  SetSocketsVersionCheck(&NoSockets);
  const BatteryRun run = RunOn(server);
  EXPECT_EQ(run.result, kDiagnoseFailed);
  EXPECT_EQ(run.report, "winsock wrong version");
  EXPECT_EQ(run.error, "winsock wrong version");
  // Run returned before setting up its progress, so this is the value the battery was constructed
  // with.
  EXPECT_EQ(run.progress, 0);
  EXPECT_TRUE(Empty(server));
}

}  // namespace
