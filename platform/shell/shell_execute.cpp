/*
 * Starts programs directly and hands every other item to the desktop's opener. Both public calls
 * go through Execute, which checks the verb, passes URLs other than file: to Open, and maps the
 * rest to an existing native path. What IsProgram accepts is spawned with its parameters, and
 * anything else goes to Open; both ways end in Start. A failure travels as a shell code in the
 * outcome, with the detailed cause in the last error.
 */
#include "platform/shell/shell_execute.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/base/strings/utf.h"
#include "platform/base/system/last_error.h"
#include "platform/base/system/winerror.h"
#include "platform/fs/file_url.h"
#include "platform/fs/name_mapping.h"
#include "platform/fs/native_errors.h"
#include "platform/fs/native_path.h"
#include "platform/sys/command_line.h"
#include "platform/sys/process.h"

namespace {

// Callers only test for a value above 32; the number itself tells them nothing more.
constexpr INT_PTR kSuccess = 42;

struct Outcome {
  INT_PTR code;    // > 32 on success
  HANDLE process;  // when the caller asked for it
};

Outcome Fail(int code, DWORD error) {
  SetLastError(error);
  return {code, nullptr};
}

// "scheme:" with a scheme of two characters or more (one is a drive letter).
bool IsURL(std::u16string_view text) {
  const size_t colon = text.find(u':');
  if (colon == std::u16string_view::npos || colon < 2) return false;
  for (char16_t c : text.substr(0, colon)) {
    const bool ok = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'+' ||
                    c == u'-' || c == u'.';
    if (!ok) return false;
  }
  return true;
}

// An executable file that the system can run itself: a binary or a script.
bool IsProgram(const std::string& native) {
  struct stat st;
  if (stat(native.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || !(st.st_mode & S_IXUSR)) return false;
  // The executable bit alone is not enough, because some mounts set it on every file. A document
  // there has neither the ELF mark nor #! at its start and so goes to the opener.
  char magic[4] = {};
  const int fd = open(native.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const ssize_t n = read(fd, magic, sizeof magic);
  close(fd);
  return (n >= 4 && magic[0] == 0x7F && magic[1] == 'E' && magic[2] == 'L' && magic[3] == 'F') ||
         (n >= 2 && magic[0] == '#' && magic[1] == '!');
}

Outcome Start(pl::SpawnOptions& options, bool keepProcess) {
  options.newSession = true;
  HANDLE process = pl::SpawnProcess(options);
  // Access denied keeps a shell code of its own and other failures become file not found; the last
  // error still holds the real cause.
  if (process == nullptr)
    return Fail(GetLastError() == ERROR_ACCESS_DENIED ? SE_ERR_ACCESSDENIED : SE_ERR_FNF, GetLastError());
  // Closing the handle does not end the process. A handle that is kept belongs to the caller, who
  // must close it.
  if (!keepProcess) {
    CloseHandle(process);
    process = nullptr;
  }
  return {kSuccess, process};
}

Outcome Open(const std::string& target, bool keepProcess) {
  // The environment can name another opener; an unset or empty variable means xdg-open.
  const char* configured = std::getenv("QUILLORY_OPENER");
  const std::u16string opener = pl::FromUtf8(configured && *configured ? configured : "xdg-open");
  pl::SpawnOptions options;
  options.program = pl::FindProgram(opener);
  if (options.program.empty()) return Fail(SE_ERR_NOASSOC, ERROR_NO_ASSOCIATION);
  // The target is a single argument, so blanks in a path or URL need no quoting.
  options.args = {options.program, target};
  return Start(options, keepProcess);
}

Outcome Execute(LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR directory, bool keepProcess) {
  const std::u16string_view operation = verb ? verb : u"";
  const bool explore = pl::NamesEqualNoCase(operation, u"explore");
  if (!operation.empty() && !pl::NamesEqualNoCase(operation, u"open") && !explore) {
    return Fail(SE_ERR_NOASSOC, ERROR_NO_ASSOCIATION);
  }
  if (file == nullptr || *file == u'\0') return Fail(SE_ERR_FNF, ERROR_FILE_NOT_FOUND);
  std::u16string item(file);
  if (IsURL(item)) {
    // A file: URL names a local item, so it is turned into a path and takes the same checks as
    // one.
    if (!pl::NamesEqualNoCase(std::u16string_view(item).substr(0, 5), u"file:"))
      return Open(pl::ToUtf8(item), keepProcess);
    item = pl::FileURLToPath(item);
  }
  std::string native;
  if (DWORD error = pl::ToNative(item, pl::PathLookup::kExisting, native)) {
    return Fail(error == ERROR_PATH_NOT_FOUND ? SE_ERR_PNF : SE_ERR_FNF, error);
  }
  struct stat st;
  if (stat(native.c_str(), &st) != 0) {
    const DWORD error = pl::FileErrorFromErrno(errno, native);
    return Fail(error == ERROR_PATH_NOT_FOUND ? SE_ERR_PNF : SE_ERR_FNF, error);
  }
  // Only a folder can be explored. It is not a regular file, so the next check sends it to the
  // opener.
  if (explore && !S_ISDIR(st.st_mode)) return Fail(SE_ERR_NOASSOC, ERROR_NO_ASSOCIATION);
  if (!IsProgram(native)) return Open(native, keepProcess);

  pl::SpawnOptions options;
  options.program = native;
  // The x fills the program's place, so that the parser reads the parameters as what follows a
  // program name. For the parameters a "b c" it should yield x, a and b c, and the item then
  // replaces x.
  std::u16string line = u"x ";
  if (parameters) line += parameters;
  std::vector<std::u16string> args = pl::CommandLineToArgs(line);
  args[0] = item;
  for (const std::u16string& arg : args) {
    std::string mapped;
    // A native program cannot use C:\docs\a.txt, so a drive path that exists is mapped. Other
    // arguments, drive paths to missing files included, pass through as UTF-8.
    const bool drivePath = arg.size() >= 3 && arg[1] == u':' && arg[2] == u'\\';
    options.args.push_back(
        drivePath && pl::ToNative(arg, pl::PathLookup::kExisting, mapped) == ERROR_SUCCESS ? mapped : pl::ToUtf8(arg));
  }
  if (directory && *directory) {
    // A folder that was given but cannot be found stops the start, instead of running the program
    // somewhere else.
    if (DWORD error = pl::ToNative(directory, pl::PathLookup::kExisting, options.folder)) {
      return Fail(SE_ERR_PNF, error);
    }
  }
  return Start(options, keepProcess);
}

}  // namespace

// The window and the show command are ignored, and no process handle is kept, as this call has no
// way to return one.
HINSTANCE ShellExecuteW(HWND, LPCWSTR lpOperation, LPCWSTR lpFile, LPCWSTR lpParameters, LPCWSTR lpDirectory, INT) {
  return reinterpret_cast<HINSTANCE>(Execute(lpOperation, lpFile, lpParameters, lpDirectory, false).code);
}

BOOL ShellExecuteExW(LPSHELLEXECUTEINFOW pExecInfo) {
  if (pExecInfo == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const bool keep = pExecInfo->fMask & SEE_MASK_NOCLOSEPROCESS;
  const Outcome outcome =
      Execute(pExecInfo->lpVerb, pExecInfo->lpFile, pExecInfo->lpParameters, pExecInfo->lpDirectory, keep);
  // Both fields are written on failure too; hProcess is null unless the caller asked for it and
  // the start succeeded.
  pExecInfo->hInstApp = reinterpret_cast<HINSTANCE>(outcome.code);
  pExecInfo->hProcess = outcome.process;
  return outcome.code > 32;
}
