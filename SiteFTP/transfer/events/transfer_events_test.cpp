/*
 * Pins down how TransferManager::Notify passes events to listeners and what its result means, then
 * when DropNetworkConnection really closes a connection, tried against a local FTP test server. A
 * listener takes part from its construction to its destruction, and newer ones are asked before
 * older ones, so the order of declaration in a test decides the expected log. The last test
 * changes state that outlives it, such as the resource handle and the running flag, and sets both
 * back.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/verir_agent.h"
#include "SiteFTP/transfer/agents/agent_test_support.h"
#include "SiteFTP/transfer/events/transfer_listener.h"
#include "SiteFTP/transfer/events/transfer_manager.h"
#include "platform/net/verir/ftp_test_server.h"
#include "platform/res/resource_library.h"
#include "platform/shell/shell_folders.h"

namespace {

// Records what reaches its handler, then does what the base does, and
// answers as told.
class RecordingListener : public TransferListener {
 public:
  // The log is held by reference and has to outlive the listener, so each test declares it first.
  RecordingListener(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}
  int Handle(TransferManager& manager, TransferEvent event) override {
    log_.push_back(name_ + " " + std::to_string(event));
    // The base runs first because it resets answers and text5; onEvent can then overwrite them,
    // and the working folder check below depends on that.
    TransferListener::Handle(manager, event);
    if (onEvent) onEvent(manager, event);
    // The base's own result is dropped, so a test controls exactly what Notify receives from this
    // listener.
    return answer;
  }
  int answer = 0;
  std::function<void(TransferManager&, TransferEvent)> onEvent;

 private:
  std::vector<std::string>& log_;
  std::string name_;
};

// Frees itself (through its owner) in its handler.
class LeavingListener : public TransferListener {
 public:
  // Keeps a reference to the pointer that owns this very object, so that the handler can free it.
  LeavingListener(std::vector<std::string>& log, std::unique_ptr<TransferListener>& owner) : log_(log), owner_(owner) {}
  int Handle(TransferManager&, TransferEvent event) override {
    log_.push_back("leaving " + std::to_string(event));
    // Destroys this object, so no member may be touched afterwards; the constant return is all
    // that can follow.
    owner_.reset();
    return 0;
  }

 private:
  std::vector<std::string>& log_;
  std::unique_ptr<TransferListener>& owner_;
};

// Counts destructions in a variable of the test, which makes the end of an owned object visible
// after its owner has gone.
class Counted : public CObject {
 public:
  explicit Counted(int& gone) : gone_(gone) {}
  ~Counted() override { ++gone_; }

 private:
  int& gone_;
};

TEST(TransferEvents, WithoutListenersEveryQuestionIsAnsweredNo) {
  CSiteInfo site;
  TransferManager manager(&site);
  // Goes through the whole number range, so numbers that have no handler are covered as well.
  for (int event = 0; event <= kTransferLastEvent; ++event)
    EXPECT_EQ(manager.Notify(static_cast<TransferEvent>(event)), 0) << event;
  for (int answer : manager.answers) EXPECT_EQ(answer, 0);
  EXPECT_EQ(manager.site, &site);
  EXPECT_EQ(manager.NotifyCancelValue(1), 0);
  EXPECT_EQ(manager.cancelValue, 1);
}

TEST(TransferEvents, EachEventReachesItsHandlersAndTheDefaultsAnswerNo) {
  std::vector<std::string> log;
  RecordingListener older(log, "older");
  RecordingListener newer(log, "newer");
  TransferManager manager(nullptr);

  // Both calls return 1 although the listener itself answers 0, so for these two events the result
  // is not the listener's answer.
  EXPECT_EQ(manager.Notify(kTransferPutStep), 1);
  EXPECT_EQ(manager.Notify(kTransferNotePut), 1);
  EXPECT_EQ(log, (std::vector<std::string>{"newer 16", "newer 0"})) << "only the newest hears 0 and 16";
  EXPECT_EQ(manager.answers[TransferManager::kPutStepAnswer], 1);

  log.clear();
  for (TransferEvent none : {TransferEvent(10), TransferEvent(25), TransferEvent(30)}) manager.Notify(none);
  EXPECT_TRUE(log.empty()) << "events without a handler";

  older.answer = 1000;
  // The newer listener still answers 0 here, so the question goes on to the older one, whose 1000
  // becomes the result.
  EXPECT_EQ(manager.Notify(kTransferConnectFailed), 1000);
  newer.answer = 7;
  EXPECT_EQ(manager.Notify(kTransferConnectFailed), 7) << "the newest non-zero answer ends it";
  // Both listeners would answer non-zero at this point, yet the result is 0: for this event their
  // return values do not count.
  EXPECT_EQ(manager.Notify(kTransferStatusText), 0) << "other answers are only the manager's words";
  newer.answer = older.answer = 0;

  // Pairs each question with the slot of answers that its default handling sets to 0.
  const struct {
    TransferEvent event;
    int answer;
  } questions[] = {
      {kTransferAskHasDependents, TransferManager::kHasDependents},
      {kTransferFileGot, TransferManager::kFileGotAnswer},
      {kTransferAskRemoveLocalLock, TransferManager::kRemoveLocalLock},
      {kTransferAskOpenWithChanges, TransferManager::kOpenWithChanges},
      {kTransferAskConnectAllowed, TransferManager::kConnectAllowed},
      {kTransferLocalFolderLevelCreated, TransferManager::kFolderCreationReported},
  };
  for (const auto& q : questions) {
    SCOPED_TRACE(q.event);
    // Starting from 1 proves that the handler wrote the 0, which a fresh manager's slots would
    // hold anyway.
    manager.answers.fill(1);
    EXPECT_EQ(manager.Notify(q.event), 0);
    EXPECT_EQ(manager.answers[q.answer], 0);
  }
  manager.text5 = u"/www";
  manager.Notify(kTransferAskWorkingFolder);
  EXPECT_TRUE(manager.text5.IsEmpty());
  // Both listeners empty text5 through the base, the newer first. The older one writes "/site"
  // after its own base call, so nothing blanks it again; in the opposite order the text would be
  // lost.
  older.onEvent = [](TransferManager& asked, TransferEvent event) {
    if (event == kTransferAskWorkingFolder) asked.SetText5(CString(u"/site"));
  };
  manager.Notify(kTransferAskWorkingFolder);
  EXPECT_EQ(manager.text5, CString(u"/site")) << "the older listener writes after the newer";
}

TEST(TransferEvents, AListenerMayGoInItsOwnHandler) {
  std::vector<std::string> log;
  RecordingListener first(log, "first");
  std::unique_ptr<TransferListener> middle;
  // The new listener receives a reference to middle before middle owns it, which works because the
  // reference is used only in the handler, after the assignment. Being built between the other two
  // gives it the middle place.
  middle = std::make_unique<LeavingListener>(log, middle);
  RecordingListener last(log, "last");
  TransferManager manager(nullptr);
  EXPECT_EQ(manager.Notify(kTransferGroupBegins), 0);
  // "first" is still reached although the listener before it was freed during the same round.
  EXPECT_EQ(log, (std::vector<std::string>{"last 68", "leaving 68", "first 68"}));
  EXPECT_EQ(middle, nullptr);
  log.clear();
  manager.Notify(kTransferGroupEnds);
  // The freed listener has left the list for good, and the other two keep their order.
  EXPECT_EQ(log, (std::vector<std::string>{"last 69", "first 69"}));
}

TEST(TransferEvents, AnAttachmentGoesWithItsManager) {
  int gone = 0;
  {
    TransferManager manager(nullptr);
    manager.attachment = std::make_unique<Counted>(gone);
  }
  EXPECT_EQ(gone, 1);
}

TEST(TransferEvents, OnlyAConnectedFtpAgentsConnectionIsDropped) {
  pl::InstallStringResourceLoader();
  // The resource handle belongs to the whole process, so the old one is remembered here and put
  // back at the end.
  const HINSTANCE previous = AfxGetResourceHandle();
  AfxSetResourceHandle(pl::LoadResourceLibrary((pl::GetConfigurationFolderPath() + u"CZResources.dll").c_str()));
  agent_testing::RecordingStatusDialog dialog;
  std::vector<std::string> log;
  RecordingListener listener(log, "site");
  QVVerIR::testing::FtpTestServer server;
  CSiteInfo ftp, folder;
  ftp.m_SiteName = u"Shop";
  ftp.m_RemoteAccess.m_AccessType = kAccessFTP;
  ftp.m_RemoteAccess.m_Host = CString(pl::FromUtf8("127.0.0.1:" + std::to_string(server.port())));
  ftp.m_RemoteAccess.m_User = CString(pl::FromUtf8(QVVerIR::testing::FtpTestServer::kUser));
  ftp.m_RemoteAccess.m_Password = CString(pl::FromUtf8(QVVerIR::testing::FtpTestServer::kPassword));
  folder.m_RemoteAccess.m_AccessType = kAccessLocalFolder;
  CVerIRAgent& agent = GetVerIRAgent();

  // Three cases in which nothing may happen: an FTP site not yet connected, a folder site and no
  // site at all. The empty log shows that listeners are not told either.
  DropNetworkConnection(&ftp);
  DropNetworkConnection(&folder);
  DropNetworkConnection(nullptr);
  EXPECT_TRUE(log.empty()) << "not connected, or not an FTP site";

  // The remaining checks mean something only with a live connection, so a failure here ends the
  // test.
  ASSERT_EQ(agent.Connect(ftp.m_RemoteAccess.m_Host, ftp.m_RemoteAccess.m_User, ftp.m_RemoteAccess.m_Password, &ftp),
            0);
  DropNetworkConnection(&folder);
  // While the flag is set, a drop of the right site is refused. It has to be cleared again, or the
  // real drop below would be refused too.
  SetTransferRunning(true);
  DropNetworkConnection(&ftp);
  SetTransferRunning(false);
  EXPECT_TRUE(log.empty()) << "a folder site, or a transfer running";
  EXPECT_TRUE(agent.m_Connected);

  DropNetworkConnection(&ftp);
  // Event 57 is the one notice listeners get of a drop, and m_Connected is false afterwards.
  EXPECT_EQ(log, (std::vector<std::string>{"site 57"}));
  EXPECT_FALSE(agent.m_Connected);
  EXPECT_FALSE(agent.IsConnectedTo(ftp.m_RemoteAccess.m_Host, &ftp));
  DropNetworkConnection(&ftp);
  // The second call finds no connection and sends no further event, so repeated drops are
  // harmless.
  EXPECT_EQ(log.size(), 1u) << "dropped once";
  AfxSetResourceHandle(previous);
}

}  // namespace
