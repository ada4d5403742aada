// Child processes, started without a shell (posix_spawn with an argument
// list). A process handle is waitable (WaitForSingleObject) and becomes
// signalled when the process ends.
#pragma once

#include <string>
#include <vector>

#include "platform/base/system/windef.h"
#include "platform/base/threads/handles.h"
#include "platform/base/threads/thread.h"

struct STARTUPINFOW {
  DWORD cb;
  LPWSTR lpReserved;
  LPWSTR lpDesktop;
  LPWSTR lpTitle;
  DWORD dwX;
  DWORD dwY;
  DWORD dwXSize;
  DWORD dwYSize;
  DWORD dwXCountChars;
  DWORD dwYCountChars;
  DWORD dwFillAttribute;
  DWORD dwFlags;
  WORD wShowWindow;
  WORD cbReserved2;
  LPBYTE lpReserved2;
  HANDLE hStdInput;
  HANDLE hStdOutput;
  HANDLE hStdError;
};
using STARTUPINFO = STARTUPINFOW;
using LPSTARTUPINFOW = STARTUPINFOW*;

struct PROCESS_INFORMATION {
  HANDLE hProcess;
  HANDLE hThread;
  DWORD dwProcessId;
  DWORD dwThreadId;
};
using LPPROCESS_INFORMATION = PROCESS_INFORMATION*;

constexpr DWORD STARTF_USESHOWWINDOW = 0x00000001;
constexpr DWORD STARTF_USESTDHANDLES = 0x00000100;
constexpr DWORD DEBUG_PROCESS = 0x00000001;
constexpr DWORD DETACHED_PROCESS = 0x00000008;
constexpr DWORD CREATE_NEW_CONSOLE = 0x00000010;
constexpr DWORD NORMAL_PRIORITY_CLASS = 0x00000020;
constexpr DWORD CREATE_NEW_PROCESS_GROUP = 0x00000200;
constexpr DWORD CREATE_UNICODE_ENVIRONMENT = 0x00000400;
constexpr DWORD CREATE_NO_WINDOW = 0x08000000;

// The command line is split by the C runtime's rules (command_line.h).
// Without lpApplicationName its first argument names the program: a path,
// or a name looked up in $PATH; a ".exe" ending that names nothing is
// dropped. Arguments that are full paths on a mapped drive ("C:\...")
// reach the child in POSIX form. With STARTF_USESTDHANDLES and
// bInheritHandles the file handles given become the child's standard
// streams (null ones read and write /dev/null). DETACHED_PROCESS and
// CREATE_NEW_PROCESS_GROUP start a new session or process group; the other
// flags that concern consoles and windows change nothing; suspended or
// debugged starts are refused (ERROR_NOT_SUPPORTED).
BOOL CreateProcessW(LPCWSTR lpApplicationName, LPWSTR lpCommandLine, LPSECURITY_ATTRIBUTES lpProcessAttributes,
                    LPSECURITY_ATTRIBUTES lpThreadAttributes, BOOL bInheritHandles, DWORD dwCreationFlags,
                    LPVOID lpEnvironment, LPCWSTR lpCurrentDirectory, LPSTARTUPINFOW lpStartupInfo,
                    LPPROCESS_INFORMATION lpProcessInformation);
inline BOOL CreateProcess(LPCTSTR a, LPTSTR c, LPSECURITY_ATTRIBUTES p, LPSECURITY_ATTRIBUTES t, BOOL i, DWORD f,
                          LPVOID e, LPCTSTR d, LPSTARTUPINFOW s, LPPROCESS_INFORMATION pi) {
  return CreateProcessW(a, c, p, t, i, f, e, d, s, pi);
}

// STILL_ACTIVE while the process runs; then its exit status, the code given
// to TerminateProcess, or 128 + the signal that ended it.
BOOL GetExitCodeProcess(HANDLE hProcess, LPDWORD lpExitCode);
// FALSE (ERROR_ACCESS_DENIED) once the process has ended.
BOOL TerminateProcess(HANDLE hProcess, UINT uExitCode);
DWORD GetProcessId(HANDLE Process);

namespace pl {

struct SpawnOptions {
  std::string program;                   // native path of the program
  std::vector<std::string> args;         // argv, the program's own name first
  std::string folder;                    // native working folder; empty: the current one
  std::vector<std::string> environment;  // "NAME=value"; empty: this process's
  bool useEnvironment = false;
  int stdInput = -1;  // descriptors for the child's streams; -1 inherits ours
  int stdOutput = -1;
  int stdError = -1;
  bool newSession = false;
  bool newProcessGroup = false;
};

// Starts a process exactly as described: no splitting, no path mapping.
// Returns its handle, or null with the last error set.
HANDLE SpawnProcess(const SpawnOptions& options, DWORD* processId = nullptr);

// The native program a name or path stands for ("" when there is none):
// a path is mapped, a bare name is looked up in $PATH.
std::string FindProgram(std::u16string_view name);

}  // namespace pl
