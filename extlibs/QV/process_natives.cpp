// createProcess: a child started from an application and a command line,
// waited for up to a time-out, its output optionally sent to a file.
#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "extlibs/QV/qv_natives.h"
#include "extlibs/frame/extension_frame.h"
#include "platform/base/time/clock.h"
#include "platform/fs/file_handle.h"
#include "platform/fs/native_path.h"
#include "platform/sys/process.h"

namespace qv {
namespace {

// Only text is lowered, and only from A to Z, so word must be given in lower case: "NULL" matches
// u"null", but nothing would match a word of u"NULL".
bool EqualsNoCase(const std::u16string& text, std::u16string_view word) {
  if (text.size() != word.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i] >= u'A' && text[i] <= u'Z' ? static_cast<char16_t>(text[i] + 32) : text[i];
    if (c != word[i]) return false;
  }
  return true;
}

// Scripts pass "undefined" or "null" for no application.
bool NamesNoApplication(const std::u16string& text) {
  return text.empty() || EqualsNoCase(text, u"undefined") || EqualsNoCase(text, u"null");
}

// A handle the child can write its output and errors to, replacing any
// file of the name; null when it cannot be made.
HANDLE CreateOutputFile(const std::u16string& path) {
  // A path that cannot be translated and a file that cannot be opened both give null, which
  // StartAndWait takes as no redirection. O_TRUNC empties an existing file before the child
  // starts, even if the child then fails to start.
  std::string native;
  if (pl::ToNative(path, pl::PathLookup::kCreate, native) != 0) return nullptr;
  const int fd = ::open(native.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0666);
  return fd < 0 ? nullptr : pl::FileHandleFromDescriptor(fd);
}

struct ProcessRequest {
  std::u16string application;
  bool hasApplication = false;
  std::u16string commandLine;
  bool hasCommandLine = false;
  // The default of -1 becomes 0xFFFFFFFF as a DWORD, which is INFINITE: with no third argument the
  // wait lasts until the child ends.
  std::int32_t timeout = -1;
  std::int32_t hide = 0;
  std::u16string folder;
  std::u16string outputFile;
  bool hasOutputFile = false;
};

// Fills the request by argument position and returns false when the script call must fail: a
// number that does not convert, or neither an application nor a command line to start. The caller
// must have checked that argv[0] exists.
bool ReadRequest(JSContext* cx, unsigned argc, QVValue* argv, ProcessRequest& request) {
  const QVExtensionHostTable& host = extlib::Host();
  if (extlib::WideArgument(cx, argv[0], request.application)) {
    request.hasApplication = !NamesNoApplication(request.application);
  }
  request.hasCommandLine = argc >= 2 && extlib::WideArgument(cx, argv[1], request.commandLine);
  if (argc >= 3 && (!host.QV_ValueToLong || !host.QV_ValueToLong(cx, argv[2], &request.timeout))) return false;
  if (argc >= 4 && (!host.QV_ValueToLong || !host.QV_ValueToLong(cx, argv[3], &request.hide))) return false;
  if (argc >= 5) extlib::WideArgument(cx, argv[4], request.folder);
  // The output file counts only in a call of exactly six arguments; with five, the last one is the
  // folder.
  request.hasOutputFile = argc == 6 && extlib::WideArgument(cx, argv[5], request.outputFile);
  return request.hasApplication || request.hasCommandLine;
}

// True means that the child started. Its exit code is not read, and a time-out is not told apart
// from a child that finished.
bool StartAndWait(const ProcessRequest& request) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  HANDLE output = request.hasOutputFile ? CreateOutputFile(request.outputFile) : nullptr;
  if (output) {
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = output;
    startup.hStdError = output;
  }
  // CreateProcessW may write into its command line, so it gets a writable copy with its own
  // terminating zero.
  std::vector<char16_t> commandLine(request.commandLine.begin(), request.commandLine.end());
  commandLine.push_back(0);
  PROCESS_INFORMATION process{};
  // Handles are inherited only when there is an output file, since the child needs that one handle
  // and otherwise none.
  const BOOL started = CreateProcessW(request.hasApplication ? request.application.c_str() : nullptr,
                                      request.hasCommandLine ? commandLine.data() : nullptr, nullptr, nullptr,
                                      output ? TRUE : FALSE, request.hide ? CREATE_NO_WINDOW : 0, nullptr,
                                      request.folder.empty() ? nullptr : request.folder.c_str(), &startup, &process);
  // When the time-out passes, the child is left running and only the handles held here are closed.
  if (started) WaitForSingleObject(process.hProcess, static_cast<DWORD>(request.timeout));
  if (output) CloseHandle(output);
  if (started) {
    CloseHandle(process.hProcess);
    if (process.hThread) CloseHandle(process.hThread);
  }
  return started;
}

}  // namespace

int CreateProcessNative(JSContext* cx, QVObject, unsigned argc, QVValue* argv, QVValue* rval) {
  ProcessRequest request;
  if (argc == 0 || !ReadRequest(cx, argc, argv, request)) return 0;
  *rval = extlib::IntegerAnswer(StartAndWait(request));
  return 1;
}

}  // namespace qv
