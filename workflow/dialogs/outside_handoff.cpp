/*
 * Turns an address or a mail into a started outside program. OpenURLInExternalBrowser first checks
 * the address with IsHandOutAddress, then tries three routes in a fixed order: the browser list,
 * the registered open command, the desktop's opener. A route that applies gives the final answer
 * even when its program fails to start; only a route that does not apply passes the address on.
 * SendMailMessage takes none of these routes: it builds its own address and waits for the
 * launcher. The run shares one flag, which records that the browser list got its primary browser.
 */
#include "workflow/dialogs/outside_handoff.h"

#include <sys/stat.h>

#include <string>
#include <vector>

#include "foundation/files/file_names.h"
#include "media/preview/browser_list.h"
#include "media/preview/browser_process.h"
#include "platform/base/strings/utf.h"
#include "platform/base/threads/handles.h"
#include "platform/fs/file_url.h"
#include "platform/fs/native_path.h"
#include "platform/net/verir/uri.h"
#include "platform/shell/shell_execute.h"
#include "platform/sys/command_line.h"
#include "platform/sys/process.h"

namespace handoff {
namespace {

// The size of the first read, in UTF-16 units. ReadRegistryText reads a longer value a second
// time, with a buffer of the size the registry reports.
constexpr DWORD kHandoffRegistryChars = 100;

// Set once a run: the system's default browser was made the list's primary.
bool handoffBrowserListSetUp = false;

CString HandoffSchemeOf(const CString& address) {
  const int colon = address.Find(u':');
  // Refuses a missing colon (-1), a leading colon (0) and a one-letter prefix (1), so a drive path
  // such as "C:\page.htm" has no scheme.
  if (colon <= 1) return CString();
  for (int i = 0; i < colon; ++i) {
    const char16_t c = address[i];
    const bool schemeChar = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
                            c == u'+' || c == u'-' || c == u'.';
    if (!schemeChar) return CString();
  }
  CString scheme = address.Left(colon);
  scheme.MakeLower();
  return scheme;
}

// A file address may leave only for an existing document: the desktop's
// opener would run a program file it was handed.
bool IsHandOutDocument(const CString& address) {
  const std::u16string path = pl::FileURLToPath(std::u16string_view(address.GetString()));
  std::string native;
  if (path.empty() || pl::ToNative(std::u16string_view(path), pl::PathLookup::kExisting, native) != ERROR_SUCCESS)
    return false;
  struct stat info {};
  // stat follows links, so the link's target is judged. A folder fails the regular-file test, and
  // a single execute bit is enough to refuse: mode 0644 passes, 0755 does not.
  return ::stat(native.c_str(), &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & 0111) == 0;
}

// An empty answer means that no existing native path was found; OpenURLInExternalBrowser then goes
// on to the opener.
std::string HandoffNativeProgram(const CString& program) {
  std::string native;
  if (pl::ToNative(std::u16string_view(program.GetString()), pl::PathLookup::kExisting, native) != ERROR_SUCCESS)
    return std::string();
  return native;
}

// Runs the program with its own argument list; waits when asked and then
// answers its exit status 0.
bool HandoffSpawn(const std::string& program, const std::vector<std::string>& arguments, bool wait) {
  pl::SpawnOptions options;
  options.program = program;
  // By convention the first argument is the program itself; the caller's arguments follow it.
  options.args.push_back(program);
  options.args.insert(options.args.end(), arguments.begin(), arguments.end());
  options.newSession = !wait;
  HANDLE process = pl::SpawnProcess(options);
  if (!process) return false;
  // Stays 0 when nobody waits, so a background program counts as a success once it has started,
  // whatever it exits with later.
  DWORD code = 0;
  if (wait) {
    ::WaitForSingleObject(process, INFINITE);
    if (!::GetExitCodeProcess(process, &code)) code = 1;
  }
  ::CloseHandle(process);
  return code == 0;
}

// The registered command's arguments as a list: each "%1" inside one takes
// the address, which thus stays one argument whatever it holds; without
// "%1" the address follows them.
std::vector<std::string> HandoffCommandArguments(const CString& arguments, const CString& address) {
  const std::string target = NativeBrowserArgument(address);
  std::vector<std::string> out;
  if (arguments.IsEmpty()) return {target};
  // The command is split before the address goes in; the other way round, a blank or quote in the
  // address would split it. The "x" takes the program's place as first word, and the loop skips it
  // by starting at 1.
  std::vector<std::u16string> split = pl::CommandLineToArgs(u"x " + std::u16string(arguments.GetString()));
  bool placed = false;
  for (size_t i = 1; i < split.size(); ++i) {
    std::string text = pl::ToUtf8(split[i]);
    // The search goes on behind the inserted address, so a "%1" within the address itself is left
    // alone and cannot keep the loop running.
    for (size_t at = text.find("%1"); at != std::string::npos; at = text.find("%1", at + target.size())) {
      text.replace(at, 2, target);
      placed = true;
    }
    out.push_back(text);
  }
  if (!placed) out.push_back(target);
  return out;
}

// The return value says whether this route applies, and opened says whether the browser started.
// On false, opened is left as it was.
bool OpenInListedBrowser(const CString& address, bool& opened) {
  BrowserList& list = GetBrowserList();
  if (!handoffBrowserListSetUp) {
    // The user's own choice comes back when the system names no default.
    const int former = list.primaryIndex;
    list.SetRole(-1, kBrowserRolePrimary);
    if (!list.EnsurePrimaryBrowser()) {
      list.SetRole(former, kBrowserRolePrimary);
      return false;
    }
    // Set only after success, so a failed lookup is tried again at the next address.
    handoffBrowserListSetUp = true;
  }
  // Checked at each call, because the list may have been changed or cleared since it was set up.
  if (list.primaryIndex < 0 || list.primaryIndex >= list.Count()) return false;
  opened = StartBrowserProcess(list.At(list.primaryIndex).programPath, address);
  return true;
}

}  // namespace

bool IsHandOutAddress(const CString& address) {
  const CString scheme = HandoffSchemeOf(address);
  if (scheme == u"http" || scheme == u"https") return address.GetLength() > scheme.GetLength() + 3;
  if (scheme == u"mailto") return true;
  return scheme == u"file" && IsHandOutDocument(address);
}

bool ReadRegistryText(HKEY root, const CString& keyPath, CString& text) {
  text.Empty();
  HKEY key = nullptr;
  if (::RegOpenKeyExW(root, keyPath, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  // The extra unit stays zero, so the text ends even when the stored value has no terminator.
  std::vector<char16_t> buffer(kHandoffRegistryChars + 1, u'\0');
  DWORD size = kHandoffRegistryChars * sizeof(char16_t);
  DWORD type = 0;
  LONG result = ::RegQueryValueExW(key, u"", nullptr, &type, reinterpret_cast<LPBYTE>(buffer.data()), &size);
  if (result == ERROR_MORE_DATA) {
    // size now holds the bytes needed: 250 characters and a terminator are 502 bytes, which gives
    // 252 units.
    buffer.assign(size / sizeof(char16_t) + 1, u'\0');
    result = ::RegQueryValueExW(key, u"", nullptr, &type, reinterpret_cast<LPBYTE>(buffer.data()), &size);
  }
  ::RegCloseKey(key);
  if (result != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return false;
  text = buffer.data();
  return true;
}

bool SplitCommandLine(CString& command, CString& arguments) {
  command.TrimLeft();
  if (command.IsEmpty()) return false;
  int argumentsStart = 0;
  CString program;
  if (command[0] == u'"') {
    const int close = command.Find(u'"', 1);
    if (close < 0) return false;
    // In "C:\b.exe" with its quotes, the closing quote is at index 9, so 8 characters are taken
    // from index 1.
    program = command.Mid(1, close - 1);
    argumentsStart = close + 1;
  } else {
    int end = 0;
    while (end < command.GetLength() && command[end] != u' ' && command[end] != u'\t') ++end;
    // The command is already the bare program. arguments is emptied so that nothing the caller had
    // in it remains.
    if (end == command.GetLength()) {
      arguments.Empty();
      return true;
    }
    program = command.Left(end);
    argumentsStart = end + 1;
  }
  // Must come before command is overwritten, since the arguments are cut from it.
  arguments = command.Mid(argumentsStart);
  arguments.TrimLeft();
  command = program;
  return true;
}

bool GetRegisteredOpenCommand(const CString& extension, CString& program, CString& arguments) {
  CString type;
  if (!ReadRegistryText(HKEY_CLASSES_ROOT, extension, type) || type.IsEmpty()) return false;
  // A readable "ddeexec" text rules the class out even when it is empty, so the text itself is not
  // looked at.
  CString ignored;
  if (ReadRegistryText(HKEY_CLASSES_ROOT, type + u"\\shell\\open\\ddeexec", ignored)) return false;
  if (!ReadRegistryText(HKEY_CLASSES_ROOT, type + u"\\shell\\open\\command", program)) return false;
  // Until the split, program holds the whole command line. After a false answer, program and
  // arguments may hold partial results.
  return SplitCommandLine(program, arguments) && FileExists(program);
}

bool GetOpenCommandForURL(const CString& address, CString& program, CString& arguments) {
  if (address.Left(7).CompareNoCase(u"mailto:") == 0) return false;
  const CString extension = GetExtensionIfShort(address, true);
  if (extension.IsEmpty()) return false;
  return GetRegisteredOpenCommand(extension, program, arguments);
}

bool OpenURLInExternalBrowser(const CString& address) {
  if (!IsHandOutAddress(address)) return false;
  const CString scheme = HandoffSchemeOf(address);
  if (scheme == u"file" || scheme == u"http" || scheme == u"https") {
    bool opened = false;
    if (OpenInListedBrowser(address, opened)) return opened;
  }
  CString program;
  CString arguments;
  if (GetOpenCommandForURL(address, program, arguments)) {
    const std::string native = HandoffNativeProgram(program);
    if (!native.empty()) return HandoffSpawn(native, HandoffCommandArguments(arguments, address), false);
  }
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof(info);
  // Keeps the system from showing an error box; a failure comes back only as the return value.
  info.fMask = SEE_MASK_FLAG_NO_UI;
  info.lpFile = address;
  info.lpParameters = u"";
  info.lpDirectory = u"";
  info.nShow = SW_SHOW;
  return ::ShellExecuteExW(&info) != FALSE;
}

bool SendMailMessage(const CString& to, const CString& subject, const CString& body) {
  const std::string launcher = pl::FindProgram(u"xdg-email");
  if (launcher.empty()) return false;
  // The texts become UTF-8 before escaping, so "é" turns into "%C3%A9". An "&" in the subject must
  // be escaped, or it would begin a new field. The fixed "mailto:" in front keeps a recipient that
  // begins with "-" from being read as an option.
  const std::string address = "mailto:" + QVVerIR::URI::Escape(pl::ToUtf8(to.View()), "@") +
                              "?subject=" + QVVerIR::URI::Escape(pl::ToUtf8(subject.View()), "") +
                              "&body=" + QVVerIR::URI::Escape(pl::ToUtf8(body.View()), "");
  return HandoffSpawn(launcher, {address}, true);
}

}  // namespace handoff
