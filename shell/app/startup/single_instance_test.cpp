// One running copy, in real processes: the test program starts itself again
// as the second copy (SingleInstanceChild.Start), with the command line in
// its environment, while this process is the first copy and serves the
// hand-off in its message loop.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/afx/doc_template.h"
#include "platform/afx/document.h"
#include "platform/base/strings/utf.h"
#include "platform/base/threads/msgqueue.h"
#include "platform/fs/scratch_folder.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/reg/profile.h"
#include "platform/win/windows/window_automation.h"
#include "shell/app/corvel_app.h"
#include "shell/app/program_test_fixture.h"
#include "shell/app/startup/early_handoff.h"
#include "shell/app/startup/startup_test_support.h"

extern char** environ;

namespace {

constexpr const char* kChildCommandLine = "QUILLORY_TEST_CHILD_COMMAND_LINE";
// Set: the second copy only tries the hand-over made before anything loads.
constexpr const char* kChildBeforeStarting = "QUILLORY_TEST_CHILD_BEFORE_STARTING";
// Its exit code when that hand-over left the start to go on.
constexpr int kGoesOn = 3;
// The second copy's exit code when it went on to start in full, with bits
// for what it did on the way.
constexpr int kStartedInFull = 7;
constexpr int kLoadedPreferences = 16;
constexpr int kShowedSplash = 32;

// Documents the first copy "opens" are only noted.
class NotingTemplate : public CDocTemplate {
 public:
  NotingTemplate() : CDocTemplate(0, nullptr, nullptr, nullptr) {}
  CDocument* OpenDocumentFile(LPCTSTR path, BOOL) override {
    opened.emplace_back(path ? path : u"");
    return nullptr;
  }
  std::vector<CString> opened;
};

class FirstCopy : public CorvelApp {
 public:
  FirstCopy() { AddDocTemplate(documents = new NotingTemplate); }
  BOOL InitMain() override {
    if (!frame.CreateEx(0, nullptr, u"Quillory", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr)) return FALSE;
    m_pMainWnd = &frame;
    frame.ShowWindow(SW_SHOW);
    return TRUE;
  }
  LRESULT OnLaunchDocumentMessage(const CString& commandLine) override {
    received.push_back(commandLine);
    return CorvelApp::OnLaunchDocumentMessage(commandLine);
  }
  CWnd frame;
  NotingTemplate* documents;
  std::vector<CString> received;
};

class SecondCopy : public CorvelApp {
 public:
  BOOL InitMain() override { return TRUE; }
};

// Serves the first copy's messages until the process ends; its exit code.
int WaitServing(pid_t pid, CorvelApp* firstCopy) {
  int status = 0;
  for (;;) {
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (done < 0) return -1;
    MSG msg;
    while (firstCopy && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (!firstCopy->PreTranslateMessage(&msg)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Starts this test program as a second copy with the command line.
int RunSecondCopy(const std::string& commandLine, CorvelApp* firstCopy, bool beforeStarting = false) {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry; ++entry) {
    if (std::strncmp(*entry, "ASAN_OPTIONS=", 13) != 0) environment.emplace_back(*entry);
  }
  environment.push_back(std::string(kChildCommandLine) + "=" + commandLine);
  if (beforeStarting) environment.push_back(std::string(kChildBeforeStarting) + "=1");
  // The copy ends with _Exit at the point where the program would end.
  environment.push_back("ASAN_OPTIONS=detect_leaks=0");
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::string program = "/proc/self/exe";
  std::string filter = "--gtest_filter=SingleInstanceChild.Start";
  char* argv[] = {program.data(), filter.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int error = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) return -1;
  return WaitServing(pid, firstCopy);
}

TEST(SingleInstanceChild, Start) {
  const char* commandLine = std::getenv(kChildCommandLine);
  if (commandLine == nullptr) GTEST_SKIP() << "runs only as the second copy SingleInstanceTest starts";
  if (std::getenv(kChildBeforeStarting)) {
    const int code = HandOverBeforeStarting(CString(pl::FromUtf8(commandLine))).value_or(kGoesOn);
    std::fflush(nullptr);
    std::_Exit(code);
  }
  RecordingNeighbours neighbours;
  SecondCopy app;
  app.SetNeighbours(&neighbours);
  app.SetCommandLine(CString(pl::FromUtf8(commandLine)));
  int code = app.InitInstance() ? kStartedInFull : 0;
  if (neighbours.preferenceLoads) code |= kLoadedPreferences;
  if (neighbours.splashes) code |= kShowedSplash;
  std::fflush(nullptr);
  std::_Exit(code);
}

class SingleInstanceTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    gdi::EnsureGuiApplication();
  }
  void SetUp() override {
    PumpUntilIdle();
    UseScratchUserFolders(scratch_.path());
  }
  void TearDown() override {
    pl::AppProfile().SetRegistryKey(u"", u"");
    unsetenv("QUILLORY_REGISTRY_DIR");
    unsetenv("XDG_RUNTIME_DIR");
    PumpUntilIdle();
  }

  // The first copy, started as the program starts.
  void StartFirstCopy() {
    first_ = std::make_unique<FirstCopy>();
    first_->SetNeighbours(&neighbours_);
    ASSERT_TRUE(first_->InitInstance());
    ASSERT_TRUE(first_->Channel().IsListening());
  }

  // A document open in the first copy.
  void OpenDocument(const char16_t* path, BOOL modified) {
    auto document = std::make_unique<CDocument>();
    document->SetPathName(path, FALSE);
    document->SetModifiedFlag(modified);
    first_->documents->AddDocument(document.get());
    documents_.push_back(std::move(document));
  }

  pl::ScratchFolder scratch_{"single-instance"};
  RecordingNeighbours neighbours_;
  std::vector<std::unique_ptr<CDocument>> documents_;
  std::unique_ptr<FirstCopy> first_;
};

TEST_F(SingleInstanceTest, ASecondStartHandsItsCommandLineOverIntactAndEndsWithoutAWindow) {
  StartFirstCopy();
  const std::string folder = scratch_ / "pages";
  std::filesystem::create_directories(folder);
  const auto page = [&](const std::string& name) {
    const std::string path = folder + "/" + name;
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (file) std::fclose(file);
    return path;
  };
  // A list of many pages, longer than any fixed buffer would take.
  std::string longList;
  std::vector<std::string> listed;
  for (int i = 0; longList.size() < 10000; ++i) {
    listed.push_back(page(std::to_string(i) + std::string(150, 'p') + ".htm"));
    longList += (i ? " " : "") + listed.back();
  }
  const std::string a = page("a.htm"), b = page("b.htm"), spaced = page("my page.htm"),
                    accented = page("caf\xC3\xA9.htm");
  struct Case {
    std::string commandLine;
    std::vector<std::string> opened;
  } const cases[] = {
      {a + " " + b, {a, b}},
      {spaced, {spaced}},
      {"\"" + spaced + "\"", {spaced}},
      {a + " \"" + b + "\"", {a, b}},
      {accented, {accented}},
      {longList, listed},
      {"-qvjs=file:///" + folder + "/not-a-command-file.txt", {}},
  };
  size_t received = 0;
  for (const Case& c : cases) {
    first_->documents->opened.clear();
    EXPECT_EQ(RunSecondCopy(c.commandLine, first_.get()), 0);
    ASSERT_EQ(first_->received.size(), ++received);
    EXPECT_EQ(pl::ToUtf8(first_->received.back()), c.commandLine);
    std::vector<std::string> opened;
    for (const CString& path : first_->documents->opened) opened.push_back(pl::ToUtf8(path.View()));
    EXPECT_EQ(opened, c.opened) << c.commandLine.substr(0, 80);
  }
  EXPECT_GE(longList.size(), 10000u);
}

TEST_F(SingleInstanceTest, ADocumentQueryEndsWithTheRunningCopysAnswerOrZeroWithoutOne) {
  EXPECT_EQ(RunSecondCopy("C:\\docs\\a.htm /checkForDocOpenAndModified", nullptr), 0);
  // Without a running copy a plain start goes on in full.
  EXPECT_EQ(RunSecondCopy("C:\\docs\\a.htm", nullptr), kStartedInFull | kLoadedPreferences | kShowedSplash);

  StartFirstCopy();
  OpenDocument(u"C:\\docs\\a.htm", TRUE);
  OpenDocument(u"C:\\docs\\b.htm", FALSE);
  struct Case {
    const char* commandLine;
    int exitCode;
  } const cases[] = {
      {"C:\\docs\\a.htm /checkForDocOpenAndModified", 1},
      {"  \"c:\\DOCS\\A.htm\"   /CheckForDocOpenAndModified  ", 1},
      {"C:\\docs\\b.htm /checkForDocOpenAndModified", 0},
      {"C:\\docs\\c.htm /checkForDocOpenAndModified", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(RunSecondCopy(c.commandLine, first_.get()), c.exitCode) << c.commandLine;
  EXPECT_EQ(first_->received.size(), 4u);
  EXPECT_TRUE(first_->documents->opened.empty());
}

TEST_F(SingleInstanceTest, ACopyWithAHiddenMainWindowGetsNothingAndTheNewCopyGoesOn) {
  StartFirstCopy();
  first_->frame.ShowWindow(SW_HIDE);
  EXPECT_EQ(RunSecondCopy("C:\\site\\index.htm", first_.get()), kStartedInFull | kLoadedPreferences | kShowedSplash);
  // A query never starts the editor.
  OpenDocument(u"C:\\site\\index.htm", TRUE);
  EXPECT_EQ(RunSecondCopy("C:\\site\\index.htm /checkForDocOpenAndModified", first_.get()), 0);
  EXPECT_TRUE(first_->received.empty());
}

TEST_F(SingleInstanceTest, LaunchAndAdministerModeHandsNothingOverLoadsNoPreferencesAndShowsNoSplash) {
  StartFirstCopy();
  EXPECT_EQ(RunSecondCopy("-qvlaunchandadmin -qvconnectionkey=C:\\keys\\site.ste -qvconnectionpw=secret", first_.get()),
            kStartedInFull);
  EXPECT_TRUE(first_->received.empty());
}

// Before anything loads, a start hands over only what the application's
// own start-up would hand over, and only to a copy that takes it; the rest
// goes on to that start-up.
TEST_F(SingleInstanceTest, AHandOverBeforeStartingEndsOnlyTheStartsARunningCopyTakes) {
  EXPECT_EQ(RunSecondCopy("C:\\site\\index.htm", nullptr, true), kGoesOn);
  EXPECT_EQ(RunSecondCopy("C:\\docs\\a.htm /checkForDocOpenAndModified", nullptr, true), kGoesOn);

  StartFirstCopy();
  OpenDocument(u"C:\\docs\\a.htm", TRUE);
  struct Case {
    const char* commandLine;
    int exitCode;
    bool received;
  } const cases[] = {
      {"C:\\site\\index.htm", 0, true},
      {"C:\\docs\\a.htm /checkForDocOpenAndModified", 1, true},
      {"C:\\docs\\b.htm /checkForDocOpenAndModified", 0, true},
      {"-qvlaunchandadmin -qvconnectionkey=C:\\keys\\site.ste -qvconnectionpw=secret", kGoesOn, false},
  };
  for (const Case& c : cases) {
    const size_t before = first_->received.size();
    EXPECT_EQ(RunSecondCopy(c.commandLine, first_.get(), true), c.exitCode) << c.commandLine;
    ASSERT_EQ(first_->received.size(), before + (c.received ? 1 : 0)) << c.commandLine;
    if (c.received) EXPECT_EQ(pl::ToUtf8(first_->received.back()), c.commandLine);
  }

  // A copy with its window hidden takes nothing: the start goes on.
  first_->frame.ShowWindow(SW_HIDE);
  const size_t before = first_->received.size();
  EXPECT_EQ(RunSecondCopy("C:\\site\\index.htm", first_.get(), true), kGoesOn);
  EXPECT_EQ(first_->received.size(), before);
}

// Runs in a forked child as another user: async-signal-safe calls only.
[[noreturn]] void ConnectAsStranger(const sockaddr_un& address, const std::vector<char>& message) {
  if (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0) ::_exit(10);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) ::_exit(11);
  // The copy may hang up before the message is out: refused all the same.
  if (::send(fd, message.data(), message.size(), MSG_NOSIGNAL) < 0) ::_exit(0);
  char reply[5];
  ::_exit(::read(fd, reply, sizeof reply) > 0 ? 13 : 0);  // 0: the copy said nothing and hung up
}

TEST_F(SingleInstanceTest, APeerOfAnotherUserIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs to run as root to act as another user";
  StartFirstCopy();
  // Open the way to the socket, as a careless folder would.
  const std::string folder = scratch_ / "run/quillory";
  for (const std::string& path : {scratch_.path(), scratch_ / "run", folder}) ::chmod(path.c_str(), 0755);
  ::chmod((folder + "/instance.sock").c_str(), 0777);

  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, (folder + "/instance.sock").c_str());
  const std::u16string line = u"C:\\site\\index.htm";
  std::vector<char> message = {static_cast<char>(line.size() * 2), 0, 0, 0};
  for (char16_t c : line) message.insert(message.end(), {static_cast<char>(c), static_cast<char>(c >> 8)});
  const pid_t pid = ::fork();
  if (pid == 0) ConnectAsStranger(address, message);
  ASSERT_GT(pid, 0);
  EXPECT_EQ(WaitServing(pid, first_.get()), 0);
  EXPECT_TRUE(first_->received.empty());
}

// Runs in a forked child as another user: listens where the program's
// socket belongs and reports whether anything arrived.
[[noreturn]] void ListenAsStranger(const sockaddr_un& address, int readyPipe) {
  if (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0) ::_exit(10);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 1) != 0) {
    ::_exit(11);
  }
  if (::write(readyPipe, "r", 1) != 1) ::_exit(12);
  const int connection = ::accept(fd, nullptr, nullptr);
  if (connection < 0) ::_exit(13);
  char byte;
  ::_exit(::read(connection, &byte, 1) > 0 ? 14 : 0);  // 0: nothing was handed over
}

TEST_F(SingleInstanceTest, ACopyNeverHandsItsCommandLineToAnotherUser) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs to run as root to act as another user";
  const std::string folder = InstanceChannel::Folder();
  ASSERT_FALSE(folder.empty());
  for (const std::string& path : {scratch_.path(), scratch_ / "run"}) ::chmod(path.c_str(), 0755);
  ::chmod(folder.c_str(), 0777);
  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, InstanceChannel::SocketPath().c_str());
  ::chmod(folder.c_str(), 0777);  // the path lookup made it private again
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t pid = ::fork();
  if (pid == 0) ListenAsStranger(address, ready[1]);
  ASSERT_GT(pid, 0);
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  ::close(ready[0]);
  ::close(ready[1]);

  InstanceChannel channel;
  EXPECT_FALSE(channel.Connect());
  EXPECT_EQ(channel.Send(u"C:\\secret\\plan.htm").status, HandoffStatus::NoInstance);
  EXPECT_EQ(WaitServing(pid, nullptr), 0);
}

}  // namespace
