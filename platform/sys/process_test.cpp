/*
 * Starts real programs such as sh, sleep and true, then checks what reached them and how they
 * ended. RunToEnd is the usual path: it starts a command line, waits for the end, reads the exit
 * code and closes both handles. What a child got is checked through files in a scratch folder,
 * which Received splits back into arguments or the test reads directly. Tests that need a running
 * process or a refused start call CreateProcess themselves, from a named string because the
 * command line parameter is a writable buffer.
 */
#include "platform/sys/process.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/base/strings/utf.h"
#include "platform/base/system/last_error.h"
#include "platform/fs/file.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"
#include "platform/sys/command_line.h"

namespace pl {
namespace {

using Args = std::vector<std::u16string>;

// Starts a command line; returns the exit code after the process ended.
DWORD RunToEnd(std::u16string line, const char16_t* folder = nullptr, STARTUPINFOW* startup = nullptr,
               LPVOID environment = nullptr, DWORD flags = 0) {
  PROCESS_INFORMATION info = {};
  // Handles are inherited just when a startup block is given, because that is how the standard
  // streams reach the child.
  EXPECT_TRUE(CreateProcess(nullptr, line.data(), nullptr, nullptr, startup != nullptr, flags, environment, folder,
                            startup, &info))
      << ToUtf8(line) << " " << GetLastError();
  // EXPECT_TRUE records the failure but does not return, so a failed start leaves here. 0xDEAD
  // lies above 255 and so cannot pass for an exit status or for 128 plus a signal.
  if (!info.hProcess) return 0xDEAD;
  EXPECT_EQ(WaitForSingleObject(info.hProcess, INFINITE), WAIT_OBJECT_0);
  // The zero timeout makes this a check, not a wait: the thread handle must already be signalled
  // when the process has ended.
  EXPECT_EQ(WaitForSingleObject(info.hThread, 0), WAIT_OBJECT_0);
  DWORD code = STILL_ACTIVE;
  EXPECT_TRUE(GetExitCodeProcess(info.hProcess, &code));
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  return code;
}

// The arguments a child received, written NUL-separated to a file.
Args Received(const std::string& file) {
  Args args;
  const std::string bytes = ScratchFolder::Read(file);
  // Each NUL ends one argument, so the bytes a, NUL, NUL give "a" and an empty string. Bytes after
  // the last NUL are dropped.
  for (size_t start = 0, end; (end = bytes.find('\0', start)) != std::string::npos; start = end + 1) {
    args.push_back(FromUtf8(bytes.substr(start, end - start)));
  }
  return args;
}

// After sh -c the first argument following the script becomes $0, so the output path goes there
// and "$@" holds just the arguments under test. The quotes around "$@" keep empty ones and those
// with spaces whole.
constexpr char16_t kEcho[] = u"for a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$0\"";

TEST(Process, ArgumentsWithSpacesAndQuotesReachTheChildExactly) {
  ScratchFolder scratch;
  // The last two entries would change if a shell expanded them on the way: a file pattern, then a
  // variable and a command substitution.
  const Args args = {u"two words",
                     u"\"quoted\"",
                     u"back\\slash\\",
                     u"",
                     u"mixed \\\" \"\" end",
                     u"tab\tin",
                     u"\u00e9t\u00e9 \U0001F600",
                     u"*.htm",
                     u"$HOME;`ls`"};
  Args line = {u"/bin/sh", u"-c", kEcho, FromUtf8(scratch / "out")};
  line.insert(line.end(), args.begin(), args.end());
  EXPECT_EQ(RunToEnd(ArgsToCommandLine(line)), 0u);
  EXPECT_EQ(Received(scratch / "out"), args);

  // A full path on a mapped drive reaches the child in its native form.
  MapDrive(u'Q', scratch.path());
  // Q:x has a drive letter but no backslash after it, so it is no full path and must arrive
  // unchanged.
  EXPECT_EQ(
      RunToEnd(ArgsToCommandLine({u"sh.exe", u"-c", kEcho, FromUtf8(scratch / "out2"), u"Q:\\a b\\c.htm", u"Q:x"})),
      0u);
  MapDrive(u'Q', "");
  EXPECT_EQ(Received(scratch / "out2"), (Args{FromUtf8(scratch / "a b/c.htm"), u"Q:x"}));
}

TEST(Process, ExitCodesWaitsAndTermination) {
  EXPECT_EQ(RunToEnd(u"/bin/sh -c \"exit 3\""), 3u);
  // $$ is the shell's own process id, so the shell ends itself with SIGTERM, signal 15, and the
  // code is 143.
  EXPECT_EQ(RunToEnd(u"/bin/sh -c \"kill -TERM $$\""), 128u + 15u);

  PROCESS_INFORMATION info = {};
  // Thirty seconds keep the child alive through the checks below; TerminateProcess ends it long
  // before that.
  std::u16string line = u"sleep 30";
  ASSERT_TRUE(CreateProcess(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &info));
  EXPECT_EQ(GetProcessId(info.hProcess), info.dwProcessId);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeProcess(info.hProcess, &code));
  EXPECT_EQ(code, STILL_ACTIVE);
  EXPECT_EQ(WaitForSingleObject(info.hProcess, 0), WAIT_TIMEOUT);
  EXPECT_TRUE(TerminateProcess(info.hProcess, 7));
  // The code is read after this wait, so the check does not depend on the process being gone when
  // TerminateProcess returns.
  EXPECT_EQ(WaitForSingleObject(info.hProcess, INFINITE), WAIT_OBJECT_0);
  EXPECT_TRUE(GetExitCodeProcess(info.hProcess, &code));
  EXPECT_EQ(code, 7u);
  EXPECT_FALSE(TerminateProcess(info.hProcess, 8));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  // info still holds the old handle value, which must no longer name a process once closed.
  EXPECT_FALSE(GetExitCodeProcess(info.hProcess, &code));
}

TEST(Process, FolderEnvironmentAndStandardHandles) {
  ScratchFolder scratch;
  scratch.Write("work/marker", "");
  scratch.Write("input.txt", "");
  CFile output(CString(FromNative(scratch / "output.txt")), CFile::modeCreate | CFile::modeWrite);
  // An empty input of its own: the test runner's input is anybody's.
  CFile input(CString(FromNative(scratch / "input.txt")), CFile::modeRead);
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input.m_hFile;
  startup.hStdOutput = output.m_hFile;
  // Output and errors share one file, so "oops" is expected between the lines around it in the
  // order the commands ran.
  startup.hStdError = output.m_hFile;
  // The block holds NULs, so its length is given: 20 characters and a NUL, 18 more, then two NULs
  // make 41. PATH tells the child's shell where ls and cat are.
  const std::u16string environment(u"GREETING=hello world\0PATH=/usr/bin:/bin\0\0", 41);
  // The folder was made as "work", so on a case-sensitive file system this start needs a lookup
  // that ignores case.
  const std::u16string folder = FromNative(scratch / "WORK");
  EXPECT_EQ(RunToEnd(u"/bin/sh -c \"ls; echo $GREETING; echo oops >&2; cat\"", folder.c_str(), &startup,
                     const_cast<char16_t*>(environment.data()), CREATE_UNICODE_ENVIRONMENT | CREATE_NO_WINDOW),
            0u);
  output.Close();
  EXPECT_EQ(ScratchFolder::Read(scratch / "output.txt"), "marker\nhello world\noops\n");
}

TEST(Process, MissingProgramsAndFoldersFail) {
  PROCESS_INFORMATION info = {};
  std::u16string line = u"no-such-program-anywhere --flag";
  EXPECT_FALSE(CreateProcess(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &info));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  line = u"Z:\\no\\such\\prog.exe";
  EXPECT_FALSE(CreateProcess(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &info));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  // This program exists, so the failure comes from the folder and has its own error code.
  line = u"/bin/true";
  EXPECT_FALSE(CreateProcess(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, u"Z:\\no\\such\\folder",
                             nullptr, &info));
  EXPECT_EQ(GetLastError(), ERROR_DIRECTORY);
  EXPECT_FALSE(
      CreateProcess(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr, nullptr, nullptr, &info));
  EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
  EXPECT_EQ(RunToEnd(u"true.exe"), 0u);  // a ".exe" that names nothing is dropped
}

}  // namespace
}  // namespace pl
