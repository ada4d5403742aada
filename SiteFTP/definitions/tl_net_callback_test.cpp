/*
 * Plays scripted channel operations against the wait and checks its messages, aborts and failure
 * codes, the transcript and the error table. The wait asks the dialog whether it was cancelled,
 * the dialog runs one pass of the channel's script, and the script sends its events straight back
 * to the callback. Everything in a played operation therefore happens on the test's own thread,
 * timed by the fixture's virtual clock. The last test needs no wait and builds error infos
 * directly from codes.
 */
#include "SiteFTP/definitions/tl_net_callback.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_status.h"
#include "SiteFTP/definitions/verir_error_info.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/strings/utf.h"
#include "platform/base/time/clock.h"

namespace {

using QVVerIR::NetCallback;
using QVVerIR::NetChannel;
using QVVerIR::URI;
using QVVerIR::VerIRException;

// Returns UTF-8 so that expectations compare, and on failure print, plain strings.
std::string LocalizedText(const char16_t* key) {
  CString text;
  GetLocalizedString(text, key);
  return pl::ToUtf8(text);
}

// One operation played by a script at every pass of the wait, with the
// virtual time since it started.
class PlayedChannel final : public NetChannel {
 public:
  std::function<void(PlayedChannel&, ULONGLONG elapsed)> script;
  int aborts = 0;
  std::string line;

  // The end flag and outcome are not reset here, so one object plays one operation; a second
  // operation needs a new channel.
  void Start(NetCallback* callback) {
    callback_ = callback;
    startedAt_ = pl::Clock::TickMilliseconds();
    callback_->notify(this, QVVerIR::kNetEventStarted);
  }
  void Pass() {
    // Nothing more is played after the end, so a script may keep its end condition true in later
    // passes.
    if (!ended_ && script) script(*this, pl::Clock::TickMilliseconds() - startedAt_);
  }
  void Progress(int64_t done) {
    // Set before the event, because notify calls getProgress on this channel before it returns.
    // Line keeps the same order for getLastMessage.
    done_ = done;
    callback_->notify(this, QVVerIR::kNetEventProgress);
  }
  void Line(const std::string& text) {
    line = text;
    callback_->notify(this, QVVerIR::kNetEventLineReady);
  }
  // The first end counts. An abort after a normal end leaves the outcome as it was, and a non-zero
  // code is sent as a failed end.
  void End(int code) {
    if (ended_) return;
    ended_ = true;
    outcome_ = code;
    callback_->notify(this, code ? QVVerIR::kNetEventEndedFailed : QVVerIR::kNetEventEnded);
  }

  // Ends the operation within the call, so the wait finds the end marked at its next check. The
  // outcome is a cancel even when the wait aborts for a time-out.
  void abortOperation() override {
    ++aborts;
    End(QVVerIR::kNetCancelled);
  }
  void finishOperation() override {
    if (outcome_) throw VerIRException(outcome_, "failed");
  }
  void getProgress(int64_t& done, int64_t& total) override {
    done = done_;
    total = 1000;
  }
  std::string getLastMessage() override { return line; }
  void connect(const URI&, NetCallback*) override {}
  void disconnect(NetCallback*) override {}
  void getFile(const URI&, std::ostream&, NetCallback*) override {}
  void putFile(std::istream&, const URI&, int, NetCallback*) override {}
  void exists(const URI&, bool&, NetCallback*) override {}
  void isFolder(const URI&, bool&, NetCallback*) override {}
  void getFileSize(const URI&, int64_t&, NetCallback*) override {}
  void getFileTimes(const URI&, int64_t&, int64_t&, int64_t&, NetCallback*) override {}
  void rename(const URI&, const URI&, NetCallback*) override {}
  void copy(const URI&, const URI&, NetCallback*) override {}
  URI getWorkingFolder() override { return URI(); }
  void changeFolder(const URI&, NetCallback*) override {}
  void makeFolder(const URI&, NetCallback*) override {}
  void deleteFile(const URI&, NetCallback*) override {}
  void removeFolder(const URI&, NetCallback*) override {}
  void setPermissions(const URI&, int, NetCallback*) override {}
  void listFolder(const URI&, std::vector<QVVerIR::NetDirEntry>&, int, NetCallback*) override {}
  void setOptions(const QVVerIR::NetOptions&) override {}
  QVVerIR::NetOptions getOptions() override { return {}; }
  std::string getOperationName() override { return "getFile"; }
  std::string getOperationAddress() override { return {}; }
  std::string getSystemName() override { return "ftp"; }
  std::string getRootAddress() override { return {}; }
  void destroy() override {}

 private:
  NetCallback* callback_ = nullptr;
  ULONGLONG startedAt_ = 0;
  bool ended_ = false;
  int outcome_ = 0;
  int64_t done_ = 0;
};

// Keeps what the wait showed; each cancel question is a pass of the play.
class WatchedDialog final : public SiteStatusReporter {
 public:
  explicit WatchedDialog(PlayedChannel& channel) : channel_(channel) {}
  void BeginOperation(UINT, CWnd*, const char16_t*) override {}
  void EndOperation(bool) override {}
  bool IsCancelled() override {
    // The script runs before the cancel answer is given. The wait calls SetProgress later in the
    // same pass, so a script sees the lastProgress of the pass before.
    channel_.Pass();
    // A cancelAt of 0 means no cancel.
    return cancelAt && pl::Clock::TickMilliseconds() >= cancelAt;
  }
  void SetFileName(const CString& text) override { fileName = text; }
  void SetProgress(int64_t done, int64_t total) override { lastProgress = {done, total}; }
  void ShowIfDue() override {}
  bool HasWindow() const override { return true; }
  CString GetCaption() const override { return caption; }
  void SetCaption(const CString& text) override { caption = text; }
  CString GetFileName() const override { return fileName; }
  void ShowMessage(const CString& newCaption, const CString& text) override {
    shown.push_back(pl::ToUtf8(newCaption) + " | " + pl::ToUtf8(text));
    ++messages;
    caption = newCaption;
    fileName = text;
  }
  // Only the count goes down; caption and file name stay as they are. A test that finds the old
  // texts again thus proves that the wait itself set them back.
  void RestoreMessage() override { --messages; }

  ULONGLONG cancelAt = 0;
  CString caption{u"Getting"};
  CString fileName{u"a.htm"};
  std::pair<int64_t, int64_t> lastProgress{0, 0};
  std::vector<std::string> shown;
  // Messages shown and not yet taken back; 0 after a wait that cleaned up fully.
  int messages = 0;

 private:
  PlayedChannel& channel_;
};

class OperationWait : public ::testing::Test {
 protected:
  // The wait gets its dialog from GetSiteStatusDialog, so the watched one is installed for the
  // test and the previous one put back in the destructor.
  OperationWait() : dialog(channel) { previous_ = SetSiteStatusDialog(&dialog); }
  // A cancel the test made must not stop the transfers of later tests.
  ~OperationWait() override {
    g_TransferCancelled = 0;
    SetSiteStatusDialog(previous_);
  }

  // The failure code the wait ends with, 0 for none.
  int Play(TLNetCallback& callback) {
    // The start event has to come before the wait, since silence is measured from it.
    channel.Start(&callback);
    try {
      callback.Wait();
    } catch (const VerIRException& failure) {
      failure_ = failure.code();
      // Built while the exception is at hand, so that a test can check the number and text after
      // the wait.
      info_ = std::make_unique<VerIRErrorInfo>(failure, &site);
      return failure.code();
    }
    return 0;
  }

  pl::VirtualClock clock;
  // Declared before dialog, which takes a reference to it in the constructor.
  PlayedChannel channel;
  WatchedDialog dialog;
  CSiteInfo site;
  std::unique_ptr<VerIRErrorInfo> info_;
  int failure_ = 0;

 private:
  SiteStatusReporter* previous_ = nullptr;
};

TEST_F(OperationWait, AQuickOperationNeverShowsTheServerAsSilent) {
  channel.script = [](PlayedChannel& c, ULONGLONG elapsed) {
    c.Progress(static_cast<int64_t>(elapsed));
    // Ends 100 ms before the 3000 ms limit, so even the time since the start is too short for the
    // silence message.
    if (elapsed >= 2900) c.End(0);
  };
  TLNetCallback callback(&channel, CString(u"Shop"));
  EXPECT_EQ(Play(callback), 0);
  EXPECT_TRUE(dialog.shown.empty());
  EXPECT_EQ(channel.aborts, 0);
}

TEST_F(OperationWait, AStalledTransferCountsTowardTheTimeOutAndResumesWithItsTexts) {
  channel.script = [](PlayedChannel& c, ULONGLONG elapsed) {
    // Only the first of these reports rises above the highest count. The repeated 10 is no sign of
    // life, so the silence runs from the first pass and the count still stands at 5 just before 6
    // seconds.
    if (elapsed < 1000) c.Progress(10);
    // The jump from 10 to 6000 is a sign of life; the same pass takes the message back.
    if (elapsed >= 6000) c.Progress(static_cast<int64_t>(elapsed));
    if (elapsed >= 8000) c.End(0);
  };
  std::vector<std::pair<int64_t, int64_t>> counted;
  TLNetCallback callback(&channel, CString(u"Shop"));
  // The earlier script is copied into inner before the assignment, so the new one wraps it instead
  // of calling itself. It records the count before playing the pass, which keeps the last silent
  // value and not the resumed progress.
  channel.script = [inner = channel.script, &counted, this](PlayedChannel& c, ULONGLONG elapsed) {
    if (dialog.messages > 0) counted.push_back(dialog.lastProgress);
    inner(c, elapsed);
  };
  EXPECT_EQ(Play(callback), 0);
  ASSERT_EQ(dialog.shown.size(), 1u);
  EXPECT_EQ(dialog.shown[0], "Shop | " + LocalizedText(u"site/status/server not responding message"));
  ASSERT_FALSE(counted.empty());
  // Silent from 1 s until 6 s: five seconds of the time-out counted.
  EXPECT_EQ(counted.back(), (std::pair<int64_t, int64_t>{5, 60}));
  EXPECT_EQ(dialog.messages, 0);
  EXPECT_EQ(dialog.caption, CString(u"Getting"));
  EXPECT_EQ(dialog.fileName, CString(u"a.htm"));
}

TEST_F(OperationWait, SilenceUntilTheTimeOutAndCancellingEndAsTheirOwnFailures) {
  // There is no script, so nothing follows the start event and the count runs to the full limit.
  // The empty site name makes the message use its general title.
  TLNetCallback silent(&channel, CString());
  // The abort gives the channel a cancelled outcome, yet the wait must report the time-out.
  EXPECT_EQ(Play(silent), QVVerIR::kNetTimedOut);
  EXPECT_EQ(channel.aborts, 1);
  ASSERT_TRUE(info_);
  EXPECT_EQ(info_->number, 421);
  EXPECT_EQ(pl::ToUtf8(info_->text), LocalizedText(u"site/verir/errors/service unavailable"));
  EXPECT_EQ(dialog.shown.front(), LocalizedText(u"site/status/server not responding title") + " | " +
                                      LocalizedText(u"site/status/server not responding message"));
  EXPECT_EQ(pl::ToUtf8(dialog.caption), LocalizedText(u"site/status/timeout title"));

  // The first channel has already ended, so the cancel needs a fresh one.
  PlayedChannel second;
  g_TransferCancelled = 0;
  // Half a second is well below the silence limit, so the cancelling message is the only one this
  // wait adds.
  dialog.cancelAt = pl::Clock::TickMilliseconds() + 500;
  second.script = [](PlayedChannel& c, ULONGLONG elapsed) { c.Progress(static_cast<int64_t>(elapsed)); };
  TLNetCallback cancelled(&second, CString(u"Shop"));
  second.Start(&cancelled);
  try {
    cancelled.Wait();
    ADD_FAILURE() << "a cancel fails the operation";
  } catch (const VerIRException& failure) {
    const VerIRErrorInfo cancel(failure, &site);
    // A cancel has the number -1 and no text, unlike the time-out above with 421.
    EXPECT_EQ(cancel.number, -1);
    EXPECT_TRUE(cancel.text.IsEmpty());
  }
  EXPECT_EQ(g_TransferCancelled, 1);
  EXPECT_EQ(dialog.shown.back(),
            LocalizedText(u"site/status/cancelling title") + " | " + LocalizedText(u"site/status/cancelling message"));
  EXPECT_EQ(dialog.messages, 0);
}

TEST_F(OperationWait, TheTranscriptKeepsNoCredential) {
  channel.script = [](PlayedChannel& c, ULONGLONG) {
    // Covers an argument of two words, which is cut whole, a longer word that merely begins like
    // PASS, and a reply line with no arrow, which keeps its text.
    for (const char* line : {" > USER ann", " > PASS x y", " > ACCT x", " < 230 Logged in", " > PASSIVE",
                             " > Authorization: Basic YW5uOng=", " > Proxy-Authorization: Digest z", " < PASS x"})
      c.Line(line);
    c.End(0);
  };
  TLNetCallback callback(&channel, CString(u"Shop"));
  EXPECT_EQ(Play(callback), 0);
  EXPECT_EQ(pl::ToUtf8(callback.GetTranscript()),
            " > USER ann\r\n > PASS\r\n > ACCT\r\n < 230 Logged in\r\n > PASSIVE\r\n > Authorization:\r\n"
            " > Proxy-Authorization:\r\n < PASS x\r\n");
  // Reset must empty the transcript, or the next operation's log would begin with these lines.
  callback.Reset(&channel);
  EXPECT_TRUE(callback.GetTranscript().IsEmpty());
}

// An unknown host gives three texts: one naming the host, one for a site without a host and a
// general one for no site at all. The number is 901 in each case. Codes without an entry of their
// own, here a resource in use and even the success code, give 999 and the general text.
TEST(VerIRErrorInfoTable, CodesBecomeNumbersAndTexts) {
  CSiteInfo withHost, withoutHost;
  withHost.m_RemoteAccess.m_Host = u"ftp.shop.test";
  CString unknownHost;
  FormatLocalizedString(unknownHost, u"site/verir/errors/unknown host error", CString(u"ftp.shop.test").GetString());
  struct Case {
    int code;
    const CSiteInfo* site;
    int number;
    std::string text;
  };
  const Case cases[] = {
      {QVVerIR::kNetUnknownHost, &withHost, 901, pl::ToUtf8(unknownHost)},
      {QVVerIR::kNetUnknownHost, &withoutHost, 901, LocalizedText(u"site/verir/errors/connect error")},
      {QVVerIR::kNetUnknownHost, nullptr, 901, LocalizedText(u"sitemanager/errors/generic error")},
      {QVVerIR::kNetLoginFailed, &withHost, 904, LocalizedText(u"site/verir/errors/authentication error")},
      {QVVerIR::kNetResourceInUse, &withHost, 999, LocalizedText(u"sitemanager/errors/generic error")},
      {QVVerIR::kNetOk, &withHost, 999, LocalizedText(u"sitemanager/errors/generic error")},
      {QVVerIR::kNetResourceDoesntExist, &withHost, 550, LocalizedText(u"site/verir/errorcode/550")},
      {QVVerIR::kNetAccessDenied, &withHost, 551, LocalizedText(u"sitemanager/errorcode/550")},
      {QVVerIR::kNetTimedOut, &withHost, 421, LocalizedText(u"site/verir/errors/service unavailable")},
  };
  for (const Case& c : cases) {
    const VerIRErrorInfo info(VerIRException(c.code, "x"), c.site);
    EXPECT_EQ(info.number, c.number) << c.code;
    EXPECT_EQ(pl::ToUtf8(info.text), c.text) << c.code;
    // A missing string could leave both sides empty and equal, so emptiness is checked separately.
    EXPECT_FALSE(info.text.IsEmpty()) << c.code;
  }
}

}  // namespace
