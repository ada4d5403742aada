// The per-user channel between copies, both ends in this process: the
// listening side answers through this thread's message queue.
#include "shell/app/startup/instance_channel.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <future>
#include <thread>

#include "platform/base/threads/msgqueue.h"
#include "platform/base/threads/thread.h"
#include "platform/fs/scratch_folder.h"

namespace {

constexpr UINT kHandoffMessage = WM_USER + 40;

class InstanceChannelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(scratch_ / "run");
    std::filesystem::permissions(scratch_ / "run", std::filesystem::perms::owner_all);
    setenv("XDG_RUNTIME_DIR", (scratch_ / "run").c_str(), 1);
  }
  void TearDown() override { unsetenv("XDG_RUNTIME_DIR"); }

  // Answers the next hand-off with the line's length, while the sender waits
  // in another thread; the line as it arrived.
  std::u16string AnswerNext(InstanceChannel& server, HandoffStatus status) {
    MSG msg;
    while (!::PeekMessage(&msg, nullptr, kHandoffMessage, kHandoffMessage, PM_REMOVE)) ::WaitMessage();
    std::u16string line;
    EXPECT_TRUE(server.TakeRequest(msg.wParam, line));
    server.Answer(msg.wParam, status, static_cast<int>(line.size()));
    std::u16string again;
    EXPECT_FALSE(server.TakeRequest(msg.wParam, again));  // taken once
    return line;
  }

  pl::ScratchFolder scratch_{"instance-channel"};
};

TEST_F(InstanceChannelTest, TheFolderIsMadePrivateAndALinkInItsPlaceIsRefused) {
  const std::string folder = InstanceChannel::Folder();
  ASSERT_EQ(folder, scratch_ / "run/quillory");
  struct stat st;
  ASSERT_EQ(::stat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ::chmod(folder.c_str(), 0777);
  EXPECT_EQ(InstanceChannel::Folder(), folder);
  ASSERT_EQ(::stat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(scratch_ / "elsewhere");
  std::filesystem::create_directory_symlink(scratch_ / "elsewhere", folder);
  EXPECT_EQ(InstanceChannel::Folder(), "");
  InstanceChannel channel;
  EXPECT_FALSE(channel.LockStartup());
  EXPECT_FALSE(channel.Listen(::GetCurrentThreadId(), kHandoffMessage));
}

TEST_F(InstanceChannelTest, LinesOfAnyLengthArriveIntactAndTheAnswerComesBack) {
  InstanceChannel server;
  ASSERT_TRUE(server.Listen(::GetCurrentThreadId(), kHandoffMessage));
  std::u16string big(1 << 20, u'x');
  big[0] = 0xD800;  // a lone surrogate survives too
  big[12345] = 0;
  for (const std::u16string& line : {std::u16string(), std::u16string(u"C:\\a b\\c.htm"), big}) {
    auto sent = std::async(std::launch::async, [&] {
      InstanceChannel client;
      EXPECT_TRUE(client.Connect());
      return client.Send(line);
    });
    EXPECT_EQ(AnswerNext(server, HandoffStatus::Accepted), line);
    const HandoffReply reply = sent.get();
    EXPECT_EQ(reply.status, HandoffStatus::Accepted);
    EXPECT_EQ(reply.answer, static_cast<int>(line.size()));
  }
  auto declined = std::async(std::launch::async, [] {
    InstanceChannel client;
    return client.Connect() ? client.Send(u"x").status : HandoffStatus::NoInstance;
  });
  AnswerNext(server, HandoffStatus::Declined);
  EXPECT_EQ(declined.get(), HandoffStatus::Declined);
}

// A request that arrives before the listening thread has ever looked at its
// messages waits in its queue instead of being declined.
TEST_F(InstanceChannelTest, ARequestWaitsForAThreadThatHasNotReadItsMessagesYet) {
  std::promise<bool> listening;
  std::u16string received;
  std::thread ui([&] {
    InstanceChannel server;
    const bool listens = server.Listen(::GetCurrentThreadId(), kHandoffMessage);
    listening.set_value(listens);
    if (!listens) return;
    // The client's request is posted while this thread is still busy.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    received = AnswerNext(server, HandoffStatus::Accepted);
  });
  ASSERT_TRUE(listening.get_future().get());
  InstanceChannel client;
  ASSERT_TRUE(client.Connect());
  const HandoffReply reply = client.Send(u"early");
  ui.join();
  EXPECT_EQ(reply.status, HandoffStatus::Accepted);
  EXPECT_EQ(received, u"early");
}

TEST_F(InstanceChannelTest, OnlyOneCopyListensAndASocketLeftByADeadCopyIsReplaced) {
  InstanceChannel first;
  ASSERT_TRUE(first.Listen(::GetCurrentThreadId(), kHandoffMessage));
  InstanceChannel second;
  EXPECT_FALSE(second.Listen(::GetCurrentThreadId(), kHandoffMessage));
  first.StopListening();
  EXPECT_FALSE(InstanceChannel().Connect());

  // A socket file nobody listens on any more.
  const std::string path = InstanceChannel::SocketPath();
  const int stale = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, path.c_str());
  ASSERT_EQ(::bind(stale, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ::close(stale);
  EXPECT_TRUE(second.Listen(::GetCurrentThreadId(), kHandoffMessage));
  EXPECT_TRUE(InstanceChannel().Connect());
}

TEST_F(InstanceChannelTest, StoppingAnswersAWaitingCopyAndAPeerThatSaysNothingIsDropped) {
  auto server = std::make_unique<InstanceChannel>();
  ASSERT_TRUE(server->Listen(::GetCurrentThreadId(), kHandoffMessage));
  // Connects and hangs up without a word: the channel serves the next one.
  {
    InstanceChannel silent;
    ASSERT_TRUE(silent.Connect());
  }
  auto waiting = std::async(std::launch::async, [] {
    InstanceChannel client;
    return client.Connect() ? client.Send(u"C:\\page.htm").status : HandoffStatus::NoInstance;
  });
  MSG msg;
  while (!::PeekMessage(&msg, nullptr, kHandoffMessage, kHandoffMessage, PM_REMOVE)) ::WaitMessage();
  server.reset();  // the program ends before it answers
  EXPECT_EQ(waiting.get(), HandoffStatus::Declined);
}

TEST_F(InstanceChannelTest, TheStartUpLockIsHeldByOneCopyAtATime) {
  InstanceChannel first;
  ASSERT_TRUE(first.LockStartup());
  std::promise<void> locked;
  auto second = std::async(std::launch::async, [&] {
    InstanceChannel other;
    const bool ok = other.LockStartup();
    locked.set_value();
    return ok;
  });
  auto lockedFuture = locked.get_future();
  // The second waits for the first; it gets the lock once it is released.
  EXPECT_EQ(lockedFuture.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
  first.UnlockStartup();
  EXPECT_TRUE(second.get());
}

}  // namespace
