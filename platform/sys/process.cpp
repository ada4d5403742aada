/*
 * Starts, watches and ends child processes on Linux behind the Win32 process calls. CreateProcessW
 * turns its arguments into SpawnOptions; SpawnProcess runs them with posix_spawn and returns a
 * handle to a ProcessObject, through which the other calls work. A detached thread per child
 * collects the exit status, stores it under WaitLock and then wakes the waiters. Failures are
 * reported through SetLastError and a FALSE, null or zero result.
 */
#include "platform/sys/process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <thread>

#include "platform/base/strings/utf.h"
#include "platform/base/system/last_error.h"
#include "platform/base/system/winerror.h"
#include "platform/fs/file_handle.h"
#include "platform/fs/name_mapping.h"
#include "platform/fs/native_path.h"
#include "platform/sys/command_line.h"

// POSIX leaves this declaration to the program. SpawnProcess passes it on when the caller gives no
// environment.
extern char** environ;

namespace pl {
namespace {

// Process descriptors, through the system calls (the library's declarations
// lack C linkage in this release).
int OpenProcessDescriptor(pid_t pid) { return static_cast<int>(syscall(SYS_pidfd_open, pid, 0)); }
// Fails with -1 and errno set, as kill does, so Terminate can treat both alike.
int SignalProcessDescriptor(int pidfd, int signal) {
  return static_cast<int>(syscall(SYS_pidfd_send_signal, pidfd, signal, nullptr, 0));
}

// State is read and changed under WaitLock().
class ProcessObject : public Waitable {
 public:
  // pidfd is negative when the descriptor could not be opened; Terminate then falls back to kill.
  ProcessObject(pid_t pid, int pidfd) : pid_(pid), pidfd_(pidfd) {}
  ~ProcessObject() override {
    if (pidfd_ >= 0) close(pidfd_);
  }

  // Takes no lock itself, unlike ExitCode, so the caller must hold WaitLock.
  bool IsSignaled(DWORD) const override { return exited_; }

  // Runs on a thread of its own until the process ends.
  static void Reap(std::shared_ptr<ProcessObject> process) {
    // The shared pointer keeps the object alive until the child is collected, even if its handles
    // are closed sooner. A wait broken off by a signal is repeated.
    int status = 0;
    while (waitpid(process->pid_, &status, 0) < 0 && errno == EINTR) {
    }
    {
      // The inner scope frees the lock before NotifyWaiters, by which time the exit code and
      // exited_ are both in place.
      auto lock = WaitLock();
      if (WIFEXITED(status)) {
        // Only the low eight bits of a status survive: exit(300) arrives as 44.
        process->exitCode_ = static_cast<DWORD>(WEXITSTATUS(status));
      } else if (WIFSIGNALED(status)) {
        // Terminate's code counts only if SIGKILL ended the child. A child that dies of SIGSEGV,
        // signal 11, gives 128 + 11 = 139, as in a shell.
        process->exitCode_ = process->terminated_ && WTERMSIG(status) == SIGKILL
                                 ? process->terminateCode_
                                 : 128 + static_cast<DWORD>(WTERMSIG(status));
      }
      process->exited_ = true;
    }
    NotifyWaiters();
  }

  DWORD ExitCode() {
    auto lock = WaitLock();
    // STILL_ACTIVE is 259, which a normal exit cannot produce here, as its status stops at 255.
    return exited_ ? exitCode_ : STILL_ACTIVE;
  }

  BOOL Terminate(UINT code) {
    // Held from the check until the code is stored. Reap needs the same lock, so it cannot record
    // the kill before terminateCode_ is set.
    auto lock = WaitLock();
    if (exited_ || terminated_) return FailWith(ERROR_ACCESS_DENIED);
    // Through the process descriptor a reused process id is never hit.
    const int result = pidfd_ >= 0 ? SignalProcessDescriptor(pidfd_, SIGKILL) : kill(pid_, SIGKILL);
    // ESRCH means waitpid has collected the child but Reap has not yet set exited_, so the error
    // is the same as for an ended process.
    if (result != 0) return FailWith(errno == ESRCH ? ERROR_ACCESS_DENIED : Win32ErrorFromErrno(errno));
    terminated_ = true;
    terminateCode_ = code;
    return TRUE;
  }

  pid_t Pid() const { return pid_; }

 private:
  static BOOL FailWith(DWORD error) {
    SetLastError(error);
    return FALSE;
  }

  const pid_t pid_;
  const int pidfd_;
  bool exited_ = false;
  DWORD exitCode_ = 0;
  bool terminated_ = false;
  UINT terminateCode_ = 0;
};

bool IsProgramFile(const std::string& native) {
  struct stat st;
  return stat(native.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Longer than four, so that a bare ".exe" is not cut down to an empty name.
bool EndsWithExe(std::u16string_view name) {
  return name.size() > 4 && NamesEqualNoCase(name.substr(name.size() - 4), u".exe");
}

// A full Windows path on a mapped drive, in POSIX form; anything else as it is.
std::string MapArgument(const std::u16string& arg) {
  // C:\dir qualifies; C:dir, relative paths and switches such as /c go through as text.
  const bool drivePath = arg.size() >= 3 &&
                         ((arg[0] >= u'A' && arg[0] <= u'Z') || (arg[0] >= u'a' && arg[0] <= u'z')) && arg[1] == u':' &&
                         arg[2] == u'\\';
  std::string native;
  if (drivePath && ToNative(arg, PathLookup::kExisting, native) == ERROR_SUCCESS) {
    // A trailing backslash comes out as a trailing slash, added only if the conversion left none.
    if (arg.back() == u'\\' && native.back() != '/') native += '/';
    return native;
  }
  return ToUtf8(arg);
}

// The block is a run of null-terminated entries closed by an empty one: A=1\0B=2\0\0 gives two.
// That empty entry is all that stops the loops, so the block must have it and must not be null.
std::vector<std::string> EnvironmentBlock(LPVOID block, bool unicode) {
  std::vector<std::string> entries;
  if (unicode) {
    for (auto* p = static_cast<const char16_t*>(block); *p;) {
      std::u16string_view entry(p);
      entries.push_back(ToUtf8(entry));
      p += entry.size() + 1;
    }
  } else {
    for (auto* p = static_cast<const char*>(block); *p;) {
      std::string_view entry(p);
      entries.emplace_back(entry);
      p += entry.size() + 1;
    }
  }
  return entries;
}

}  // namespace

std::string FindProgram(std::u16string_view name) {
  if (name.empty()) return {};
  // The name as given comes first, then without .exe, so tool.exe can find a program called tool.
  // The whole PATH is searched for the first form before the second is tried.
  std::u16string candidates[2] = {std::u16string(name), std::u16string()};
  if (EndsWithExe(name)) candidates[1] = std::u16string(name.substr(0, name.size() - 4));
  // A name with a separator or colon is taken as a path and PATH is not consulted.
  const bool path = name.find_first_of(u"\\/:") != std::u16string_view::npos;
  for (const std::u16string& candidate : candidates) {
    if (candidate.empty()) continue;
    if (path) {
      std::string native;
      if (ToNative(candidate, PathLookup::kExisting, native) == ERROR_SUCCESS && IsProgramFile(native)) return native;
      continue;
    }
    const char* env = std::getenv("PATH");
    std::string_view dirs = env ? env : "/usr/local/bin:/usr/bin:/bin";
    while (!dirs.empty()) {
      const size_t colon = dirs.find(':');
      std::string dir(dirs.substr(0, colon));
      dirs = colon == std::string_view::npos ? std::string_view{} : dirs.substr(colon + 1);
      // An empty PATH entry stands for the current folder, by POSIX convention.
      if (dir.empty()) dir = ".";
      const std::string native = dir + "/" + ToUtf8(candidate);
      if (IsProgramFile(native) && access(native.c_str(), X_OK) == 0) return native;
    }
  }
  return {};
}

HANDLE SpawnProcess(const SpawnOptions& options, DWORD* processId) {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attributes);
  // The change of folder happens in the child; the caller's own stays as it is.
  if (!options.folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, options.folder.c_str());
  const int streams[3] = {options.stdInput, options.stdOutput, options.stdError};
  for (int target = 0; target < 3; ++target) {
    // A negative number leaves that stream as inherited. The copy made by dup2 stays open across
    // exec even when the original is marked close-on-exec.
    if (streams[target] >= 0) posix_spawn_file_actions_adddup2(&actions, streams[target], target);
  }
  // Blocked and ignored signals survive exec, so without these flags the child would start with
  // the caller's mask and, say, an ignored SIGPIPE.
  short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
  // A new session already puts its leader in a new process group, so the group flag matters only
  // without one.
  if (options.newSession)
    flags |= POSIX_SPAWN_SETSID;
  else if (options.newProcessGroup)
    flags |= POSIX_SPAWN_SETPGROUP;
  posix_spawnattr_setflags(&attributes, flags);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  sigset_t defaults;
  sigemptyset(&defaults);
  for (int signal : {SIGPIPE, SIGCHLD, SIGINT, SIGQUIT, SIGTERM, SIGHUP}) sigaddset(&defaults, signal);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  // Zero makes the child's own id the group id; it has no effect unless POSIX_SPAWN_SETPGROUP is
  // set.
  posix_spawnattr_setpgroup(&attributes, 0);

  std::vector<char*> argv;
  // The pointers borrow the strings in options, which must stay unchanged until posix_spawn
  // returns.
  for (const std::string& arg : options.args) argv.push_back(const_cast<char*>(arg.c_str()));
  if (argv.empty()) argv.push_back(const_cast<char*>(options.program.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  if (options.useEnvironment) {
    for (const std::string& entry : options.environment) envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);
  }
  pid_t pid = 0;
  const int error = posix_spawn(&pid, options.program.c_str(), &actions, &attributes, argv.data(),
                                options.useEnvironment ? envp.data() : environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (error != 0) {
    // posix_spawn returns its error number instead of setting errno.
    SetLastError(error == ENOENT ? ERROR_FILE_NOT_FOUND : Win32ErrorFromErrno(error));
    return nullptr;
  }
  // Opened before the reaping thread starts: a child not yet collected keeps its process id, so
  // the descriptor cannot refer to a later process.
  auto process = std::make_shared<ProcessObject>(pid, OpenProcessDescriptor(pid));
  std::thread(&ProcessObject::Reap, process).detach();
  if (processId) *processId = static_cast<DWORD>(pid);
  return AddHandle(process);
}

}  // namespace pl

BOOL CreateProcessW(LPCWSTR lpApplicationName, LPWSTR lpCommandLine, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES,
                    BOOL bInheritHandles, DWORD dwCreationFlags, LPVOID lpEnvironment, LPCWSTR lpCurrentDirectory,
                    LPSTARTUPINFOW lpStartupInfo, LPPROCESS_INFORMATION lpProcessInformation) {
  auto fail = [](DWORD error) {
    SetLastError(error);
    return FALSE;
  };
  if (lpProcessInformation == nullptr) return fail(ERROR_INVALID_PARAMETER);
  // Refused rather than ignored, since a caller asking for a suspended process expects nothing to
  // run yet.
  if (dwCreationFlags & (CREATE_SUSPENDED | DEBUG_PROCESS)) return fail(ERROR_NOT_SUPPORTED);
  std::vector<std::u16string> args =
      lpCommandLine ? pl::CommandLineToArgs(lpCommandLine) : std::vector<std::u16string>();
  // An application name picks the program, while argv still comes from the command line, so the
  // two may differ.
  const std::u16string name = lpApplicationName ? std::u16string(lpApplicationName) : args.empty() ? u"" : args[0];
  if (args.empty()) args.push_back(name);

  pl::SpawnOptions options;
  options.program = pl::FindProgram(name);
  if (options.program.empty()) return fail(name.empty() ? ERROR_INVALID_PARAMETER : ERROR_FILE_NOT_FOUND);
  for (const std::u16string& arg : args) options.args.push_back(pl::MapArgument(arg));
  if (lpCurrentDirectory != nullptr && *lpCurrentDirectory) {
    if (DWORD error = pl::ToNative(lpCurrentDirectory, pl::PathLookup::kExisting, options.folder)) return fail(error);
    struct stat st;
    if (stat(options.folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return fail(ERROR_DIRECTORY);
  }
  if (lpEnvironment != nullptr) {
    options.environment = pl::EnvironmentBlock(lpEnvironment, dwCreationFlags & CREATE_UNICODE_ENVIRONMENT);
    options.useEnvironment = true;
  }
  // Closed when this call returns; the child keeps its copies.
  std::vector<std::unique_ptr<int, void (*)(int*)>> nulls;
  // The handles count only if the flag is set and inheritance is on; otherwise the streams keep
  // their defaults.
  if (lpStartupInfo != nullptr && (lpStartupInfo->dwFlags & STARTF_USESTDHANDLES) && bInheritHandles) {
    const HANDLE handles[3] = {lpStartupInfo->hStdInput, lpStartupInfo->hStdOutput, lpStartupInfo->hStdError};
    int* targets[3] = {&options.stdInput, &options.stdOutput, &options.stdError};
    for (int i = 0; i < 3; ++i) {
      int fd = pl::DescriptorFromFileHandle(handles[i]);
      if (fd < 0) {
        // A handle without a descriptor becomes /dev/null, readable for input and writable for the
        // other two.
        fd = open("/dev/null", (i == 0 ? O_RDONLY : O_WRONLY) | O_CLOEXEC);
        nulls.emplace_back(new int(fd), [](int* p) {
          if (*p >= 0) close(*p);
          delete p;
        });
      }
      *targets[i] = fd;
    }
  }
  options.newSession = dwCreationFlags & DETACHED_PROCESS;
  options.newProcessGroup = dwCreationFlags & CREATE_NEW_PROCESS_GROUP;

  DWORD pid = 0;
  HANDLE process = pl::SpawnProcess(options, &pid);
  if (process == nullptr) return FALSE;
  lpProcessInformation->hProcess = process;
  // The main thread ends with the process, so its handle waits for it too.
  lpProcessInformation->hThread = pl::AddHandle(pl::ObjectFromHandle(process));
  lpProcessInformation->dwProcessId = pid;
  // On Linux the main thread's id equals the process id.
  lpProcessInformation->dwThreadId = pid;
  return TRUE;
}

// Does not wait: for a running child it succeeds and stores STILL_ACTIVE.
BOOL GetExitCodeProcess(HANDLE hProcess, LPDWORD lpExitCode) {
  auto process = pl::ObjectFromHandleAs<pl::ProcessObject>(hProcess);
  if (!process || lpExitCode == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  *lpExitCode = process->ExitCode();
  return TRUE;
}

// Returns once the signal is sent, perhaps before the child is gone; wait on the handle to see the
// end.
BOOL TerminateProcess(HANDLE hProcess, UINT uExitCode) {
  auto process = pl::ObjectFromHandleAs<pl::ProcessObject>(hProcess);
  if (!process) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return process->Terminate(uExitCode);
}

// The id is kept in the object, so it can be had after the process has ended too.
DWORD GetProcessId(HANDLE Process) {
  auto process = pl::ObjectFromHandleAs<pl::ProcessObject>(Process);
  if (!process) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return static_cast<DWORD>(process->Pid());
}
