#include "SiteManager/net_callback.h"

#include <gtest/gtest.h>

#include "SiteManager/net_log_test_fixture.h"
#include "SiteManager/net_wait_test_support.h"

namespace {

using namespace netwait_testing;

class NetCallbackWait : public NetLogTest {
 protected:
  void SetUp() override {
    NetLogTest::SetUp();
    MakeLogFolder();
    host.onPump = [this] { channel.Pump(); };
    notResponding = Text(u"sitemanager/status/server not responding message");
    ASSERT_FALSE(notResponding.IsEmpty());
  }

  // Starts the channel's operation and waits; answers 0 or the raised code.
  int StartAndWait() {
    const CString message(u"Getting a.htm"), title(u"Site");
    callback.SetTexts(&message, &title);
    channel.Start(&callback);
    startedAt = Now();
    try {
      callback.Wait();
    } catch (const VerIRException& e) {
      return e.code();
    }
    return 0;
  }
  ULONGLONG Since(ULONGLONG tick) const { return tick - startedAt; }
  std::vector<std::string> LastRow() const {
    const auto rows = LogRows();
    return rows.empty() ? std::vector<std::string>() : rows.back();
  }

  pl::VirtualClock clock;
  RecordingHost host;
  ScriptedChannel channel;
  CZNetCallback callback;
  CString notResponding;
  ULONGLONG startedAt = 0;
};

TEST_F(NetCallbackWait, AStallShowsNotRespondingAfter3SecondsAndTimesOutAt90) {
  EXPECT_EQ(StartAndWait(), kNetTimedOut);
  const RecordingHost::Shown* warning = host.Find(notResponding);
  ASSERT_NE(warning, nullptr);
  EXPECT_EQ(warning->text, notResponding);
  EXPECT_GE(Since(warning->openedAt), 3000u);
  EXPECT_LT(Since(warning->openedAt), 3050u);
  EXPECT_GE(Since(warning->closedAt), 90000u);
  EXPECT_LT(Since(warning->closedAt), 90050u);
  EXPECT_EQ(warning->total, 90);
  EXPECT_GE(warning->position, 89);
  EXPECT_EQ(host.showFlags, (std::vector<bool>{true, false}));
  // The operation was cancelled and its end awaited before the failure.
  EXPECT_EQ(channel.aborts, 1);
  EXPECT_TRUE(channel.ended());
  ASSERT_NE(host.Find(Text(u"sitemanager/status/cancelling title")), nullptr);
  EXPECT_FALSE(host.Find(Text(u"sitemanager/status/cancelling title"))->knownTotal);

  const auto row = LastRow();
  ASSERT_EQ(row.size(), 11u);
  EXPECT_EQ(row[3], "verir/ftp");
  EXPECT_EQ(row[4], "getFile");
  EXPECT_EQ(row[5], "TIMED_OUT");
  EXPECT_GE(std::stod(row[8]), 90.0);
  EXPECT_EQ(row[9], "ftp://user@example.test/");
  EXPECT_EQ(row[10], "/docs/a b.htm");
}

TEST_F(NetCallbackWait, ProgressEveryTwoSecondsNeverShowsTheWarning) {
  channel.script = [](ScriptedChannel& c, ULONGLONG elapsed) {
    const int64_t step = static_cast<int64_t>(elapsed / 2000);
    if (step >= 10) return c.End(0);
    c.Progress(step * 100, 1000);
  };
  EXPECT_EQ(StartAndWait(), 0);
  EXPECT_EQ(host.Find(notResponding), nullptr);
  EXPECT_EQ(channel.aborts, 0);
  EXPECT_EQ(channel.finishes, 1);
  ASSERT_FALSE(host.shown.empty());
  EXPECT_EQ(host.shown[0].title, CString(u"Site"));
  EXPECT_EQ(host.shown[0].text, CString(u"Getting a.htm"));
  EXPECT_EQ(host.shown[0].total, 1000);
  EXPECT_EQ(LastRow().at(5), "0");
}

TEST_F(NetCallbackWait, TheWarningGoesWhenProgressComesBack) {
  channel.script = [](ScriptedChannel& c, ULONGLONG elapsed) {
    if (elapsed >= 8000) return c.End(0);
    if (elapsed >= 5000) c.Progress(static_cast<int64_t>(elapsed), 10000);
  };
  EXPECT_EQ(StartAndWait(), 0);
  const RecordingHost::Shown* warning = host.Find(notResponding);
  ASSERT_NE(warning, nullptr);
  EXPECT_GE(Since(warning->openedAt), 3000u);
  EXPECT_GE(Since(warning->closedAt), 5000u);
  EXPECT_LT(Since(warning->closedAt), 5100u);
  EXPECT_EQ(channel.aborts, 0);
}

TEST_F(NetCallbackWait, CancelGivesCancelledOnceTheOperationAcknowledges) {
  host.cancelTitle = u"Site";
  host.cancelAt = Now() + 1000;
  channel.script = [](ScriptedChannel& c, ULONGLONG elapsed) { c.Progress(static_cast<int64_t>(elapsed), 0); };
  EXPECT_EQ(StartAndWait(), kNetCancelled);
  EXPECT_EQ(channel.aborts, 1);
  EXPECT_TRUE(channel.ended());
  EXPECT_EQ(channel.finishes, 0);
  EXPECT_EQ(host.Find(notResponding), nullptr);
  const RecordingHost::Shown* cancelling = host.Find(Text(u"sitemanager/status/cancelling title"));
  ASSERT_NE(cancelling, nullptr);
  EXPECT_EQ(cancelling->text, Text(u"sitemanager/status/cancelling message"));
  // Open until the operation acknowledged, two passes of 15 ms later.
  EXPECT_GE(Since(cancelling->closedAt), 1000u + 2 * 15);
  EXPECT_EQ(LastRow().at(5), "CANCELLED");
}

TEST_F(NetCallbackWait, CancelWhileNotRespondingEndsAsTimedOut) {
  host.cancelTitle = notResponding;
  host.cancelAt = Now() + 10000;
  EXPECT_EQ(StartAndWait(), kNetTimedOut);
  EXPECT_LT(Since(host.Find(notResponding)->closedAt), 10100u);
  EXPECT_EQ(channel.aborts, 1);
}

TEST_F(NetCallbackWait, AFailureComesOutOfTheOperationLoggedAndUnchanged) {
  channel.script = [](ScriptedChannel& c, ULONGLONG) { c.End(kNetResourceDoesntExist); };
  EXPECT_EQ(StartAndWait(), kNetResourceDoesntExist);
  EXPECT_EQ(channel.finishes, 1);
  EXPECT_EQ(LastRow().at(5), "RESOURCE_DOESNT_EXIST");
}

TEST_F(NetCallbackWait, EachWaitEndsReadyForTheNextOperation) {
  channel.script = [](ScriptedChannel& c, ULONGLONG) { c.End(0); };
  EXPECT_EQ(StartAndWait(), 0);
  EXPECT_EQ(StartAndWait(), 0);
  const auto rows = LogRows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0][0], "0");
  EXPECT_EQ(rows[1][0], "1");
  EXPECT_EQ(rows[1][4], "getFile");

  // After the wait the texts are gone: an operation started without
  // SetTexts shows empty ones.
  host.shown.clear();
  channel.Start(&callback);
  callback.Wait();
  ASSERT_FALSE(host.shown.empty());
  EXPECT_TRUE(host.shown[0].title.IsEmpty());
  EXPECT_TRUE(host.shown[0].text.IsEmpty());
}

TEST_F(NetCallbackWait, TimedCallbackCancelsOnceAfterItsLimit) {
  channel.pumpsToAcknowledgeCancel = -1;
  TimedNetCallback timed(3);
  channel.Start(&timed);
  const ULONGLONG start = Now();
  EXPECT_THROW(
      try { timed.Wait(); } catch (const VerIRException& e) {
        EXPECT_EQ(e.code(), kNetCancelled);
        throw;
      },
      VerIRException);
  EXPECT_EQ(channel.aborts, 1);
  EXPECT_GT(Now() - start, 3000u);
  EXPECT_LT(Now() - start, 3200u);

  TimedNetCallback answering(3, 1);
  channel.Start(&answering);
  EXPECT_EQ(answering.Wait(), 1);

  channel.pumpsToAcknowledgeCancel = 2;
  TimedNetCallback quick(3);
  channel.Start(&quick);
  channel.End(0);
  EXPECT_EQ(quick.Wait(), 0);
}

}  // namespace
