#include "shell/app/crash/crash_dump.h"

#include <dirent.h>
#include <execinfo.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>

#include "foundation/config/app_folders.h"
#include "platform/fs/native_path.h"
#include "shell/app/corvel_app.h"

#ifndef QUILLORY_VERSION
#define QUILLORY_VERSION "unknown"
#endif

namespace {

constexpr int kHandledSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
constexpr int kKeptDumps = 5;
constexpr int kMaxFrames = 64;
constexpr char kNamePrefix[] = "Quillory Crash log (";
constexpr char kNameSuffix[] = ").mdmp";

// Both once-only switches start on; whoever exchanges one first goes on.
std::atomic<bool> filterArmed{true};
std::atomic<bool> writerArmed{true};
// The thread that got through the filter, so that a fault of its own while
// it writes is told apart from another thread's.
std::atomic<long> handlingThread{0};
// How long another faulting thread waits for the first one to end the
// process before it ends it itself.
constexpr int kWaitSteps = 100;
constexpr long kWaitStepNanoseconds = 100'000'000;

// Worked out before any fault: a handler may not allocate.
char folder[4096];
bool folderReady = false;
// The main thread's alternate stack. Threads without one run the handler on
// their own stack, which is why it keeps its buffers here: only the one
// thread the switches let through ever uses them.
char altStack[64 * 1024];
struct sigaction previousActions[sizeof kHandledSignals / sizeof kHandledSignals[0]];
bool installed = false;

// A small text builder over a fixed buffer, for the signal handler.
class Text {
 public:
  Text& operator<<(const char* text) {
    while (*text && length_ + 1 < sizeof buffer_) buffer_[length_++] = *text++;
    buffer_[length_] = 0;
    return *this;
  }
  Text& Number(long long value) {
    char digits[24];
    int count = 0;
    const bool negative = value < 0;
    unsigned long long rest = negative ? 0ull - static_cast<unsigned long long>(value) : value;
    do {
      digits[count++] = static_cast<char>('0' + rest % 10);
      rest /= 10;
    } while (rest);
    if (negative) *this << "-";
    char out[2] = {};
    while (count) {
      out[0] = digits[--count];
      *this << out;
    }
    return *this;
  }
  Text& Hex(unsigned long long value) {
    char out[19] = "0x";
    for (int i = 0; i < 16; ++i) out[2 + i] = "0123456789abcdef"[(value >> (60 - 4 * i)) & 0xF];
    out[18] = 0;
    return *this << out;
  }
  void Clear() {
    length_ = 0;
    buffer_[0] = 0;
  }
  const char* c_str() const { return buffer_; }
  size_t size() const { return length_; }

 private:
  char buffer_[4200] = {};
  size_t length_ = 0;
};

Text pathText;
Text headText;
Text tailText;
alignas(8) char directoryBuffer[8192];
void* frames[kMaxFrames];

const char* SignalName(int signalNumber) {
  switch (signalNumber) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGILL: return "SIGILL";
    case SIGFPE: return "SIGFPE";
    case SIGABRT: return "SIGABRT";
    default: return "signal";
  }
}

bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

// The number of a dump's file name (the digits after "(" as _wtoi reads
// them); 0 for any other name.
long DumpNumber(const char* name) {
  const size_t prefix = sizeof kNamePrefix - 1;
  const size_t suffix = sizeof kNameSuffix - 1;
  const size_t length = std::strlen(name);
  if (length < prefix + suffix || std::strncmp(name, kNamePrefix, prefix) != 0 ||
      std::strcmp(name + length - suffix, kNameSuffix) != 0) {
    return 0;
  }
  long number = 0;
  for (const char* at = name + prefix; *at >= '0' && *at <= '9' && number < 100000000; ++at) {
    number = number * 10 + (*at - '0');
  }
  return number;
}

struct DumpNumbers {
  int count = 0;
  long lowest = 0;
  long highest = 0;
};

// Lists the folder with the raw system call: the library's directory
// functions allocate.
DumpNumbers ScanDumps() {
  DumpNumbers found;
  const int dir = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return found;
  for (;;) {
    const long bytes = ::syscall(SYS_getdents64, dir, directoryBuffer, sizeof directoryBuffer);
    if (bytes <= 0) break;
    for (long at = 0; at < bytes;) {
      const auto* entry = reinterpret_cast<const struct dirent64*>(directoryBuffer + at);
      const long number = DumpNumber(entry->d_name);
      if (number >= 1) {
        if (found.count == 0 || number < found.lowest) found.lowest = number;
        if (found.count == 0 || number > found.highest) found.highest = number;
        ++found.count;
      }
      at += entry->d_reclen;
    }
  }
  ::close(dir);
  return found;
}

const char* DumpPath(long number) {
  pathText.Clear();
  pathText << folder << "/" << kNamePrefix;
  pathText.Number(number) << kNameSuffix;
  return pathText.c_str();
}

// Makes the folder and any missing folder above it, one level at a time.
void MakeFolders() {
  static char path[sizeof folder];
  std::memcpy(path, folder, sizeof folder);
  for (char* at = path + 1; *at; ++at) {
    if (*at != '/') continue;
    *at = 0;
    ::mkdir(path, 0700);
    *at = '/';
  }
  ::mkdir(path, 0700);
}

// The fault takes its course with the system's handling, at once.
void EndWith(int signalNumber) {
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  ::sigaction(signalNumber, &fallback, nullptr);
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, signalNumber);
  ::pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
  ::raise(signalNumber);
}

// Another thread writes the dump and then ends the process; should it never
// get there, this one ends it.
void WaitForTheFirstFault() {
  for (int step = 0; step < kWaitSteps; ++step) {
    struct timespec pause {
      0, kWaitStepNanoseconds
    };
    ::nanosleep(&pause, nullptr);
  }
}

}  // namespace

void FormatCrashLogName(CString& out, int index, const CString& productName) {
  CString log;
  log.Format(u"Crash log (%d).mdmp", index);
  out.Format(u"%s %s", productName.GetString(), log.GetString());
}

bool GetCrashLogFolder(CString& out) {
  CorvelApp* app = GetCorvelApp();
  out = app && !app->userDataFolder.IsEmpty() ? app->userDataFolder : GetAppConfigurationFolder();
  if (out.IsEmpty()) return false;
  if (out.Right(1) != u"\\") out += u"\\";
  out += u"CrashLogs\\";
  return true;
}

const char* CrashDumpVersion() { return QUILLORY_VERSION; }

void PrepareCrashDumps() {
  CString windowsFolder;
  std::string native;
  folderReady = false;
  if (!GetCrashLogFolder(windowsFolder)) return;
  windowsFolder.TrimRight(u'\\');
  if (pl::ToNative(windowsFolder.View(), pl::PathLookup::kLexical, native) != 0 ||
      native.size() + 64 >= sizeof folder) {
    return;
  }
  while (native.size() > 1 && native.back() == '/') native.pop_back();
  std::memcpy(folder, native.c_str(), native.size() + 1);
  folderReady = true;
  // The first call loads what the call stack walk needs; a handler must not.
  void* frames[2];
  ::backtrace(frames, 2);
}

void RefreshCrashLogFolder() {
  if (installed) PrepareCrashDumps();
}

int WriteCrashDump(const siginfo_t* info, void*) {
  if (!writerArmed.exchange(false)) return 0;
  if (!folderReady) return 0;
  // Everything read from the fault before the file exists: should reading
  // it fault, no half-written dump is left behind.
  headText.Clear();
  headText << "Quillory crash dump\n";
  if (info) {
    headText << "signal ";
    headText.Number(info->si_signo) << " (" << SignalName(info->si_signo) << "), code ";
    headText.Number(info->si_code) << "\naddress ";
    headText.Hex(reinterpret_cast<unsigned long long>(info->si_addr)) << "\n";
  } else {
    headText << "requested without a fault\n";
  }
  headText << "backtrace:\n";
  const int depth = ::backtrace(frames, kMaxFrames);
  tailText.Clear();
  tailText << "version " << CrashDumpVersion() << "\n";
  MakeFolders();
  const DumpNumbers numbers = ScanDumps();
  if (numbers.count >= kKeptDumps) ::unlink(DumpPath(numbers.lowest));
  const char* path = DumpPath(numbers.count ? numbers.highest + 1 : 1);
  // Created anew and readable by the user alone: a dump holds memory.
  const int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return 0;
  bool ok = WriteAll(fd, headText.c_str(), headText.size());
  if (ok) ::backtrace_symbols_fd(frames, depth, fd);
  ok = ok && WriteAll(fd, tailText.c_str(), tailText.size());
  ::close(fd);
  if (!ok) {
    ::unlink(path);
    return 0;
  }
  return 1;
}

void CrashExceptionFilter(int signalNumber, siginfo_t* info, void*) {
  const long self = ::syscall(SYS_gettid);
  if (!filterArmed.exchange(false)) {
    // A fault of the thread that is writing the dump ends the process at
    // once; another thread leaves the dump to the first.
    if (handlingThread.load() != self) WaitForTheFirstFault();
    EndWith(signalNumber);
    return;
  }
  handlingThread.store(self);
  WriteCrashDump(info, nullptr);
  EndWith(signalNumber);
}

void InstallCrashHandler() {
  PrepareCrashDumps();
  stack_t stack{};
  stack.ss_sp = altStack;
  stack.ss_size = sizeof altStack;
  ::sigaltstack(&stack, nullptr);
  struct sigaction action {};
  action.sa_sigaction = &CrashExceptionFilter;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  // Another fault of the thread in the handler is not handled again: the
  // system ends the process.
  sigemptyset(&action.sa_mask);
  for (int handled : kHandledSignals) sigaddset(&action.sa_mask, handled);
  for (size_t i = 0; i < sizeof kHandledSignals / sizeof kHandledSignals[0]; ++i) {
    ::sigaction(kHandledSignals[i], &action, installed ? nullptr : &previousActions[i]);
  }
  installed = true;
}

void RemoveCrashHandler() {
  if (!installed) return;
  for (size_t i = 0; i < sizeof kHandledSignals / sizeof kHandledSignals[0]; ++i) {
    ::sigaction(kHandledSignals[i], &previousActions[i], nullptr);
  }
  installed = false;
}
