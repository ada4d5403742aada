// Crash dumps written by a real child process that faults: the test program
// runs itself again with this test selected and the fault to make named in
// the environment.
#include "shell/app/crash/crash_dump.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"
#include "shell/app/corvel_app.h"

extern char** environ;

namespace {

// Both variable names start with the 15 characters QUILLORY_CRASH_, by which RunFaultingChild
// drops inherited copies before it sets its own.
constexpr const char* kChildMode = "QUILLORY_CRASH_CHILD";
constexpr const char* kChildFolder = "QUILLORY_CRASH_FOLDER";

// A real fault: a write to an address no mapping holds (not the null
// pointer, which the undefined-behaviour checks would catch first).
[[noreturn]] void Fault() {
  *reinterpret_cast<volatile int*>(std::uintptr_t{16}) = 1;
  // Reached only if the write did not fault; the function must not return.
  std::abort();
}

// The child's part: the dumps go into the data folder named in the
// environment.
[[noreturn]] void RunChild(const std::string& mode, const std::string& folder) {
  CorvelApp app;
  // Set before InstallCrashHandler, which works out the dump folder from it once; a later change
  // would need RefreshCrashLogFolder.
  app.userDataFolder = CString(pl::FromNative(folder)) + u"\\";
  InstallCrashHandler();
  if (mode == "twice") {
    // This uses up the writer's once-only switch, so the fault that follows ends the process but
    // finds nothing left to write.
    WriteCrashDump(nullptr, nullptr);
    Fault();
  }
  if (mode == "threads") {
    std::atomic<int> ready{0};
    auto crash = [&] {
      ++ready;
      // Neither thread goes on until both have counted themselves, so that the two faults come as
      // close together as possible.
      while (ready < 2) {
      }
      Fault();
    };
    std::thread first(crash), second(crash);
    first.join();
    second.join();
  }
  // The handler faults while it reads the fault's record: the process ends
  // there and then.
  if (mode == "nested") CrashExceptionFilter(SIGSEGV, reinterpret_cast<siginfo_t*>(std::uintptr_t{16}), nullptr);
  // abort() itself is redirected by the script engine's library into a
  // fault of its own.
  if (mode == "abort") ::raise(SIGABRT);
  // The mode "fault" matches none of the cases above and comes straight here.
  Fault();
}

// Each test plays two parts. In the test program it starts a child and looks at what the child
// left in the scratch folder; in the child, SetUp finds the mode in the environment and never
// returns, so the test's body does not run there.
class CrashDumpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* mode = std::getenv(kChildMode);
    if (mode) RunChild(mode, std::getenv(kChildFolder));
  }

  // Runs this test again in a child process that faults as the mode says;
  // the signal that ended it.
  int RunFaultingChild(const std::string& mode) {
    // The exact suite and test name, so that the child runs this one test and reaches its SetUp.
    const std::string filter = std::string("--gtest_filter=") +
                               ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() + "." +
                               ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // The sanitizer's own signal handling is switched off, otherwise it could take the faults
    // before the crash handler sees them.
    std::vector<std::string> environment = {std::string(kChildMode) + "=" + mode,
                                            std::string(kChildFolder) + "=" + (scratch_ / "user"),
                                            "ASAN_OPTIONS=handle_segv=0:handle_abort=0:handle_sigbus=0:handle_sigill=0:"
                                            "handle_sigfpe=0:allow_user_segv_handler=1:detect_leaks=0"};
    for (char** at = environ; *at; ++at) {
      if (std::strncmp(*at, "ASAN_OPTIONS=", 13) != 0 && std::strncmp(*at, "QUILLORY_CRASH_", 15) != 0) {
        environment.push_back(*at);
      }
    }
    // Taken only once the list is complete: these pointers lead into its strings, and a growing
    // vector would move them.
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    // The running program itself, whatever the working directory or the name it was started under.
    std::string program = std::filesystem::read_symlink("/proc/self/exe").string();
    char* argv[] = {program.data(), const_cast<char*>(filter.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's report of the fault is not the test's output.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    EXPECT_EQ(spawned, 0);
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, 0), child);
    // A signal gives its positive number and a normal exit its code negated, so an exit with code
    // 11 gives -11 and cannot pass for SIGSEGV.
    return WIFSIGNALED(status) ? WTERMSIG(status) : -WEXITSTATUS(status);
  }

  std::filesystem::path Dumps() const { return std::filesystem::path(scratch_ / "user") / "CrashLogs"; }
  // Sorted, since a directory is listed in no particular order; a folder that was never made
  // counts as empty.
  std::vector<std::string> DumpNames() const {
    std::vector<std::string> names;
    if (!std::filesystem::exists(Dumps())) return names;
    for (const auto& entry : std::filesystem::directory_iterator(Dumps())) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
  // Has to match the prefix and suffix that DumpPath puts around the number.
  static std::string Name(int number) { return "Quillory Crash log (" + std::to_string(number) + ").mdmp"; }

  pl::ScratchFolder scratch_{"crash-dumps"};
};

TEST_F(CrashDumpTest, AFaultWritesTheFirstDumpReadableByTheUserAlone) {
  EXPECT_EQ(RunFaultingChild("fault"), SIGSEGV);
  ASSERT_EQ(DumpNames(), std::vector<std::string>{Name(1)});
  struct stat info {};
  ASSERT_EQ(stat((Dumps() / Name(1)).c_str(), &info), 0);
  // The umask can only take permissions away from the 0600 the file is created with.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  const std::string dump = pl::ScratchFolder::Read(Dumps() / Name(1));
  EXPECT_NE(dump.find("signal 11 (SIGSEGV)"), std::string::npos) << dump;
  // The address 16 that Fault writes to, as Hex prints it with all sixteen digits.
  EXPECT_NE(dump.find("address 0x0000000000000010"), std::string::npos) << dump;
  EXPECT_NE(dump.find("backtrace:\n"), std::string::npos) << dump;
  EXPECT_NE(dump.find(std::string("version ") + CrashDumpVersion() + "\n"), std::string::npos) << dump;
}

TEST_F(CrashDumpTest, TheFiveMostRecentDumpsAreKept) {
  std::filesystem::create_directories(Dumps());
  // Five dumps, 3 to 7, fill the limit: the lowest, 3, is removed and the new one becomes 7 + 1 =
  // 8.
  for (int number = 3; number <= 7; ++number) std::ofstream(Dumps() / Name(number)) << "old";
  // Prefix and suffix fit, but no digit follows the bracket, so DumpNumber gives 0 and the file is
  // neither counted nor removed.
  std::ofstream(Dumps() / "Quillory Crash log (x).mdmp") << "not counted";
  std::ofstream(Dumps() / "notes.txt") << "not a dump";
  EXPECT_EQ(RunFaultingChild("abort"), SIGABRT);
  EXPECT_EQ(DumpNames(),
            (std::vector<std::string>{"Quillory Crash log (4).mdmp", "Quillory Crash log (5).mdmp",
                                      "Quillory Crash log (6).mdmp", "Quillory Crash log (7).mdmp",
                                      "Quillory Crash log (8).mdmp", "Quillory Crash log (x).mdmp", "notes.txt"}));
  EXPECT_NE(pl::ScratchFolder::Read(Dumps() / Name(8)).find("(SIGABRT)"), std::string::npos);
}

TEST_F(CrashDumpTest, OnlyOneDumpIsWrittenPerProcess) {
  struct Case {
    const char* mode;
    const char* firstLine;
  };
  const Case cases[] = {{"twice", "requested without a fault"}, {"threads", "(SIGSEGV)"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    // Without this the second case would find dump 1 and write number 2.
    std::filesystem::remove_all(Dumps());
    EXPECT_EQ(RunFaultingChild(c.mode), SIGSEGV);
    ASSERT_EQ(DumpNames(), std::vector<std::string>{Name(1)});
    EXPECT_NE(pl::ScratchFolder::Read(Dumps() / Name(1)).find(c.firstLine), std::string::npos);
  }
}

// The mode calls the filter directly with a bad record. Reading it faults, the filter is entered
// again on the same thread, and that second entry ends the process without waiting. The record is
// read before the folder is made, so nothing is left on disk.
TEST_F(CrashDumpTest, AFaultInsideTheHandlerEndsTheProcessWithoutADump) {
  EXPECT_EQ(RunFaultingChild("nested"), SIGSEGV);
  EXPECT_TRUE(DumpNames().empty());
}

TEST(CrashLogNames, TheProductNameAndTheNumber) {
  CString name;
  FormatCrashLogName(name, 12, u"Quillory");
  EXPECT_EQ(name, u"Quillory Crash log (12).mdmp");
  CorvelApp app;
  // Already ends in a backslash, so GetCrashLogFolder must not add a second one.
  app.userDataFolder = u"C:\\Users\\me\\Data\\";
  CString folder;
  ASSERT_TRUE(GetCrashLogFolder(folder));
  EXPECT_EQ(folder, u"C:\\Users\\me\\Data\\CrashLogs\\");
}

}  // namespace
