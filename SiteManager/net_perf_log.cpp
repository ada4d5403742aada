#include "SiteManager/net_perf_log.h"

#include <cstdio>
#include <optional>

#include "foundation/files/file_names.h"
#include "platform/base/strings/utf.h"
#include "platform/base/time/time_format.h"
#include "platform/base/time/wintime.h"
#include "platform/fs/native_path.h"
#include "platform/net/verir/uri.h"
#include "platform/net/verir/verir_exception.h"
#include "platform/shell/shell_folders.h"
#include "platform/sys/user_name.h"

namespace {

constexpr const char16_t* kLogFolder = u"ql3netperformancelog";

struct LogRun {
  std::optional<CString> path;  // set at the first ask
  bool opened = false;          // the open was tried
  std::FILE* file = nullptr;
  long nextLine = 0;
};

LogRun& CurrentRun() {
  static LogRun run;
  return run;
}

CString ComputePath() {
  char16_t desktop[MAX_PATH] = {};
  if (SHGetFolderPathW(nullptr, CSIDL_DESKTOPDIRECTORY, nullptr, SHGFP_TYPE_CURRENT, desktop) != S_OK || !*desktop)
    return CString();
  CString folder(desktop);
  folder += u"\\";
  folder += kLogFolder;
  if (!FolderExists(folder)) return CString();
  std::tm local{};
  if (!pl::LocalTm(pl::CurrentTime(), local)) return CString();
  CString path = folder + u"\\";
  path += std::u16string_view(pl::FromUtf8(NetPerfLogUserName()));
  path += std::u16string_view(pl::FormatTm(local, u"%y%m%d-%H%M%S"));
  path += u".txt";
  return path;
}

std::FILE* OpenLogFile(const CString& path) {
  std::string native;
  if (path.IsEmpty() || pl::ToNative(path.View(), pl::PathLookup::kCreate, native) != 0) return nullptr;
  return std::fopen(native.c_str(), "wb");
}

}  // namespace

const CString& NetPerfLogPath() {
  LogRun& run = CurrentRun();
  if (!run.path) run.path = ComputePath();
  return *run.path;
}

void NetPerfLogWriteLine(const std::string& text) {
  LogRun& run = CurrentRun();
  const long number = run.nextLine++;
  if (!run.opened) {
    run.opened = true;
    run.file = OpenLogFile(NetPerfLogPath());
  }
  if (!run.file) return;
  const std::string line = std::to_string(number) + "\t" + text + "\r\n";
  std::fwrite(line.data(), 1, line.size(), run.file);
  std::fflush(run.file);
}

void NetPerfLogWriteRow(std::time_t time, const std::string& system, const std::string& op, int error, long perr,
                        long rerr, double milliseconds, const std::string& rootAddress, const std::string& path) {
  char numbers[96];
  std::snprintf(numbers, sizeof numbers, "%ld\t%ld\t%.4f", perr, rerr, milliseconds * 0.001);
  NetPerfLogWriteLine(NetPerfLogTime(time) + "\t" + NetPerfLogUserName() + "\t" + system + "\t" + op + "\t" +
                      NetPerfLogErrorName(error) + "\t" + numbers + "\t" + rootAddress + "\t" + path);
}

void NetPerfLogStart() {
  NetPerfLogWriteLine("date\tuser\tsystem\top\tnerr\tperr\trerr\tdur\trooturl\tpath");
  NetPerfLogWriteRow(pl::CurrentTime(), "launch", "start", 0, 0, 0, 0, "-", "-");
}

std::string NetPerfLogErrorName(int error) {
  if (error >= QVVerIR::kNetOutOfMemory && error <= QVVerIR::kNetResourceRedirected)
    return QVVerIR::NetErrorName(error);
  return std::to_string(error);
}

std::string NetPerfLogTime(std::time_t time) {
  std::tm local{};
  if (!pl::LocalTm(time, local)) return std::string();
  return pl::ToUtf8(pl::FormatTm(local, u"%x %X"));
}

std::string NetPerfLogUserName() {
  char16_t name[256] = {};
  DWORD size = 256;
  if (!GetUserNameW(name, &size) || !*name) return "user";
  return pl::ToUtf8(std::u16string_view(name));
}

std::string NetPerfLogAddress(const std::string& address) {
  const QVVerIR::URI parsed(address);
  if (parsed.GetPassword().empty()) return address;
  return parsed.ToString();
}

void NetPerfLogBeginRun() {
  LogRun& run = CurrentRun();
  if (run.file) std::fclose(run.file);
  run = LogRun();
}
