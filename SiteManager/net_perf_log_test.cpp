#include "SiteManager/net_perf_log.h"

#include <gtest/gtest.h>

#include "SiteManager/net_log_test_fixture.h"
#include "SiteManager/net_perf_log_action.h"
#include "platform/base/time/clock.h"

namespace {

using NetPerfLog = NetLogTest;

TEST_F(NetPerfLog, WithoutTheDesktopFolderNothingIsWrittenAllRun) {
  NetPerfLogStart();
  EXPECT_TRUE(NetPerfLogPath().IsEmpty());
  // Made while the program runs: this run stays without a log.
  MakeLogFolder();
  NetPerfLogWriteRow(0, "verir/ftp", "getFile", 0, 0, 0, 1, "-", "-");
  EXPECT_TRUE(NetPerfLogPath().IsEmpty());
  EXPECT_TRUE(LogFiles().empty());

  // The next run finds the folder.
  NetPerfLogBeginRun();
  NetPerfLogStart();
  EXPECT_EQ(LogFiles().size(), 1u);
}

TEST_F(NetPerfLog, TheFileStartsWithTheHeaderAndTheLaunchRow) {
  MakeLogFolder();
  NetPerfLogStart();
  const CString path = NetPerfLogPath();
  ASSERT_FALSE(path.IsEmpty());
  // The user's name, then the start time as yymmdd-hhmmss.
  const std::string name = pl::ToUtf8(path.View());
  const std::string fileName = name.substr(name.rfind('\\') + 1);
  const std::string user = NetPerfLogUserName();
  EXPECT_EQ(fileName.substr(0, user.size()), user);
  EXPECT_EQ(fileName.size(), user.size() + 13 + 4);
  EXPECT_EQ(fileName.substr(user.size() + 6, 1), "-");
  EXPECT_EQ(fileName.substr(fileName.size() - 4), ".txt");

  const auto rows = LogRows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"0", "date", "user", "system", "op", "nerr", "perr", "rerr", "dur",
                                               "rooturl", "path"}));
  ASSERT_EQ(rows[1].size(), 11u);
  EXPECT_EQ(rows[1][0], "1");
  EXPECT_FALSE(rows[1][1].empty());
  EXPECT_EQ(rows[1][2], user);
  EXPECT_EQ(std::vector<std::string>(rows[1].begin() + 3, rows[1].end()),
            (std::vector<std::string>{"launch", "start", "0", "0", "0", "0.0000", "-", "-"}));
}

TEST_F(NetPerfLog, RowsNameErrorsAndKeepPasswordsOut) {
  MakeLogFolder();
  NetPerfLogWriteRow(0, "verir/ftp", "a", 5, 421, 7, 1234.5, "ftp://u@h/", "/x");
  NetPerfLogWriteRow(0, "verir/ftp", "b", 31, 0, 0, 0, "-", "-");
  NetPerfLogWriteRow(0, "verir/ftp", "c", -1, -1, -1, 0, "-", "-");
  const auto rows = LogRows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0][5], "TIMED_OUT");
  EXPECT_EQ(rows[0][6], "421");
  EXPECT_EQ(rows[0][7], "7");
  EXPECT_EQ(rows[0][8], "1.2345");
  EXPECT_EQ(rows[1][5], "31");
  EXPECT_EQ(rows[2][5], "-1");

  EXPECT_EQ(NetPerfLogErrorName(2), "CANCELLED");
  EXPECT_EQ(NetPerfLogErrorName(28), "RESOURCE_REDIRECTED");
  EXPECT_EQ(NetPerfLogErrorName(0), "0");
  EXPECT_EQ(NetPerfLogAddress("ftp://me:s3cret@h.test/a"), "ftp://me@h.test/a");
  EXPECT_EQ(NetPerfLogAddress("-"), "-");
}

TEST_F(NetPerfLog, ActionsWriteAStartAndAnEndRow) {
  MakeLogFolder();
  pl::VirtualClock clock;
  {
    CZNetPerfLogAction action("publish", "https://me:pw@example.test/site/", true);
    pl::VirtualClock::AdvanceTime(1500);
  }
  CZNetPerfLogAction notStarted("idle", "-", false);
  notStarted.End();
  const auto rows = LogRows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(std::vector<std::string>(rows[0].begin() + 3, rows[0].end()),
            (std::vector<std::string>{"action/start", "publish", "0", "0", "0", "0.0000",
                                      "https://me@example.test/site/", "-"}));
  EXPECT_EQ(std::vector<std::string>(rows[1].begin() + 3, rows[1].end()),
            (std::vector<std::string>{"action/end", "publish", "0", "0", "0", "1.5000", "https://me@example.test/site/",
                                      "-"}));
}

}  // namespace
