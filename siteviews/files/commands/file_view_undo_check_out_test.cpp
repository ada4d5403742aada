// Undo Check Out in a test-made site window whose site lives on the
// loopback FTP server: locks removed on both sides, the server copy
// fetched, the whole-site question, a cancel part way.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "SiteFTP/definitions/site_list.h"
#include "SiteFTP/definitions/site_status.h"
#include "SiteFTP/definitions/verir_agent.h"
#include "SiteFTP/transfer/glue/transfer_cells.h"
#include "SiteFTP/transfer/puts/put_test_support.h"
#include "SiteFTP/transfer/steps/step_test_support.h"
#include "foundation/strings/string_tables.h"
#include "platform/afx/cmd_target.h"
#include "platform/afx/frame_wnd.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/net/verir/ftp_test_server.h"
#include "siteviews/files/commands/undo_check_out_test_support.h"
#include "siteviews/files/file_browser_keys.h"
#include "siteviews/files/file_view.h"
#include "siteviews/files/site_window_link.h"

namespace {

using namespace put_testing;
using QVVerIR::testing::FtpTestServer;

// Installs itself as the program's FTP log for as long as the object lives and gathers every
// appended line in one string. The destructor puts the former sink back, so the log never points
// at a dead object after the test.
class KeptFtpLog : public FtpLogSink {
 public:
  // The initializer reads the former sink before the body installs this one; the other way round,
  // former_ would hold this object itself.
  KeptFtpLog() : former_(GetFTPLog()) { SetFTPLog(this); }
  ~KeptFtpLog() override { SetFTPLog(former_); }
  void AppendText(const CString& line) override { text += pl::ToUtf8(line); }
  std::string text;

 private:
  FtpLogSink* former_;
};

// Each test takes the same path: files are checked out on disk, ShowSite builds the rows, rows are
// selected, the answers are scripted, and only then is the command sent. The answers come first
// because the questions arise inside the command's own call, which returns when the run is over.
class UndoCheckOutViewTest : public undo_testing::UndoCheckOutSiteTest<StepTest> {
 protected:
  void SetUp() override {
    gdi::EnsureGuiApplication();
    OpenSiteWindow();
  }
  void TearDown() override { CloseSiteWindow(); }
  // Both locks, the server copy, and a local copy written after it.
  void CheckedOut(const std::string& path) {
    Write(ServerFile(path), "server " + path);
    Write(LocalFile(path), "local " + path);
    // TakeLocks also dates the local copy a day ahead, so the undo has to replace a local copy
    // that is newer than the server's.
    TakeLocks(path);
  }
  void Select(const std::vector<std::string>& relatives) {
    // Clears what was selected before, so that the named rows are the whole selection.
    view_->SelectItem(-1, FALSE);
    for (const std::string& relative : relatives) {
      // Row answers -1 for a missing row, the very index the call above uses for the whole tree,
      // so it must not reach SelectItem.
      ASSERT_GE(Row(relative), 0) << relative;
      view_->SelectItem(Row(relative), TRUE);
    }
  }
  std::vector<int> Selected() {
    std::vector<int> rows;
    view_->GetSelectedItems(rows);
    return rows;
  }
  // Sends the command through the same routing a menu choice takes; the update handler is reached
  // with the same number and CN_UPDATE_COMMAND_UI.
  void UndoCommand() { view_->OnCmdMsg(40036, CN_COMMAND, nullptr, nullptr); }
};

TEST_F(UndoCheckOutViewTest, UndoRemovesBothLocksAndFetchesTheServerCopy) {
  CheckedOut("page.htm");
  ShowSite();
  Select({"page.htm"});
  CCmdUI ui;
  ui.m_nID = 40036;
  view_->OnCmdMsg(40036, CN_UPDATE_COMMAND_UI, &ui, nullptr);
  EXPECT_TRUE(ui.m_bEnabled) << "the local lock exists";
  ScriptedQuestion question;
  question.replies = {kAnswerYes};
  KeptFtpLog log;
  UndoCommand();
  ASSERT_EQ(question.asked.size(), 1u);
  EXPECT_NE(log.text.find("USER"), std::string::npos) << "the session was logged";
  EXPECT_EQ(log.text.find(FtpTestServer::kPassword), std::string::npos) << "the saved password never is";
  // The status lines are checked as well as the log, as both are places where connection text
  // could show up.
  for (const std::string& shown : status_.fileNames) EXPECT_EQ(shown.find(FtpTestServer::kPassword), std::string::npos);
  EXPECT_FALSE(fs::exists(ServerFile("page.htm.LCK")));
  EXPECT_FALSE(fs::exists(LocalFile("page.htm.LCK")));
  EXPECT_EQ(Read(LocalFile("page.htm")), "server page.htm");
  // The row is looked up again after the undo, so the check compares current indexes.
  EXPECT_EQ(Selected(), std::vector<int>{Row("page.htm")}) << "the selection is restored";
  EXPECT_FALSE(window_.busy);
  for (const auto& box : boxes_.Shown()) ADD_FAILURE() << pl::ToUtf8(box.text) << " shown";
}

// Row 0 is the site's root, put there by ShowSite. With it in the selection one message box stands
// before the per-file questions, and cancelling that box must leave all four locks in place.
TEST_F(UndoCheckOutViewTest, TheWholeSiteIsAskedOnceAndCancelUndoesNothing) {
  CheckedOut("a.htm");
  CheckedOut("b.htm");
  ShowSite();
  view_->SelectItem(0, TRUE);
  view_->SelectItem(Row("a.htm"), TRUE);
  boxes_.Answer(IDCANCEL);
  ScriptedQuestion question;
  UndoCommand();
  ASSERT_EQ(boxes_.Shown().size(), 1u);
  EXPECT_EQ(boxes_.Shown()[0].text, u"Undo the check-out of every file of the whole site?");
  EXPECT_TRUE(question.asked.empty());
  for (const char* name : {"a.htm.LCK", "b.htm.LCK"}) {
    EXPECT_TRUE(fs::exists(ServerFile(name))) << name;
    EXPECT_TRUE(fs::exists(LocalFile(name))) << name;
  }
}

// a.htm is selected twice over, by its own row and through the root. The single question shows
// both that yes-to-all covers b.htm and that the inner row is not worked through again.
TEST_F(UndoCheckOutViewTest, OkUndoesTheWholeSiteAndTheKeysInsideItAreNotHandledAgain) {
  CheckedOut("a.htm");
  CheckedOut("b.htm");
  ShowSite();
  view_->SelectItem(0, TRUE);
  view_->SelectItem(Row("a.htm"), TRUE);
  boxes_.Answer(IDOK);
  ScriptedQuestion question;
  question.replies = {kAnswerYesToAll};
  UndoCommand();
  EXPECT_EQ(boxes_.Shown().size(), 1u);
  EXPECT_EQ(question.asked.size(), 1u) << "a.htm is not asked about a second time";
  for (const char* name : {"a.htm", "b.htm"}) {
    EXPECT_FALSE(fs::exists(ServerFile(std::string(name) + ".LCK"))) << name;
    EXPECT_FALSE(fs::exists(LocalFile(std::string(name) + ".LCK"))) << name;
    EXPECT_EQ(Read(LocalFile(name)), std::string("server ") + name);
  }
}

// The run is not rolled back by a cancel: a.htm, answered with yes, stays undone, while b.htm and
// c.htm keep their locks and local text.
TEST_F(UndoCheckOutViewTest, ACancelAtTheSecondOfThreeLeavesTheThirdAndRestoresTheSelection) {
  for (const char* name : {"a.htm", "b.htm", "c.htm"}) CheckedOut(name);
  ShowSite();
  Select({"a.htm", "b.htm", "c.htm"});
  const std::vector<int> before = Selected();
  ScriptedQuestion question;
  // Two replies for three files: the cancel has to end the run before c.htm is asked about.
  question.replies = {kAnswerYes, kAnswerCancel};
  UndoCommand();
  EXPECT_EQ(question.asked.size(), 2u);
  EXPECT_FALSE(fs::exists(ServerFile("a.htm.LCK")));
  EXPECT_EQ(Read(LocalFile("a.htm")), "server a.htm");
  for (const char* name : {"b.htm", "c.htm"}) {
    EXPECT_TRUE(fs::exists(ServerFile(std::string(name) + ".LCK"))) << name;
    EXPECT_TRUE(fs::exists(LocalFile(std::string(name) + ".LCK"))) << name;
    EXPECT_EQ(Read(LocalFile(name)), std::string("local ") + name);
  }
  EXPECT_EQ(Selected(), before);
}

TEST_F(UndoCheckOutViewTest, AConnectionThatFailsEndsTheRunAtOnce) {
  CheckedOut("page.htm");
  ShowSite();
  Select({"page.htm"});
  // The login fails with this password, so the run stops before a question is asked or a lock is
  // touched.
  site_->m_RemoteAccess.m_Password = u"wrong";
  // Readies an answer for a message box about the failure; the test does not check that one
  // appears.
  boxes_.Answer(IDOK);
  ScriptedQuestion question;
  UndoCommand();
  EXPECT_TRUE(question.asked.empty());
  EXPECT_TRUE(fs::exists(ServerFile("page.htm.LCK")));
  EXPECT_TRUE(fs::exists(LocalFile("page.htm.LCK")));
  EXPECT_EQ(status_.open, 0) << "the status operation ended";
  EXPECT_FALSE(window_.busy);
}

TEST_F(UndoCheckOutViewTest, OnlyACloakedRowsUndoWalksIntoItsCloakedFolder) {
  CheckedOut("private/p.htm");
  ShowSite();
  // Cloaking is switched on after the rows were made, and the row's own flag is set by hand below,
  // so the two runs differ in that flag.
  site_->m_CloakingEnabled = true;
  site_->m_CloakedDirs = {CString(u"private/")};
  Select({"private"});
  ScriptedQuestion question;
  question.replies = {kAnswerYesToAll, kAnswerYesToAll};
  UndoCommand();
  EXPECT_TRUE(fs::exists(ServerFile("private/p.htm.LCK"))) << "the cloaking rules hold for a plain row";
  SiteTreeItem* row = view_->ItemOf(Row("private"));
  ASSERT_TRUE(row);
  row->cloaked = 1;
  UndoCommand();
  EXPECT_FALSE(fs::exists(ServerFile("private/p.htm.LCK")));
  EXPECT_FALSE(fs::exists(LocalFile("private/p.htm.LCK")));
  EXPECT_FALSE(IsCloakingBypassed()) << "the row's flag holds for its step only";
}

// Only the server's page is removed; its lock file stays. The step then reports the file instead
// of asking, and the local text and lock survive.
TEST_F(UndoCheckOutViewTest, AFileTheServerListingLacksIsStillHandedToTheStep) {
  CheckedOut("gone.htm");
  fs::remove(ServerFile("gone.htm"));
  ShowSite();
  Select({"gone.htm"});
  ScriptedQuestion question;
  boxes_.Answer(IDOK);
  UndoCommand();
  // The step itself says it has no server time to compare with.
  ASSERT_EQ(boxes_.Shown().size(), 1u);
  CString expected;
  // The expected text is built from the same string table, so a change of wording does not break
  // the test.
  FormatNumberedString(expected, 7250, CString(u"gone.htm"));
  EXPECT_EQ(boxes_.Shown()[0].text, std::u16string(expected.GetString()));
  EXPECT_TRUE(question.asked.empty());
  EXPECT_EQ(Read(LocalFile("gone.htm")), "local gone.htm");
  EXPECT_TRUE(fs::exists(LocalFile("gone.htm.LCK")));
}

}  // namespace
