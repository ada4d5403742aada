/*
 * Turns a page address into the one argument a browser takes, and starts the browser with it.
 * StartBrowserProcess checks that the program file exists, converts program, argument and start
 * folder to native form, then spawns the program and closes the process handle without waiting for
 * it to end. NativeBrowserArgument picks the form: text without a scheme is converted as a path, a
 * file URL is taken apart and built again from its native path, and other addresses pass as UTF-8.
 */
#include "media/preview/browser_process.h"

#include <cctype>
#include <cstring>

#include "foundation/files/file_names.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/strings/utf.h"
#include "platform/base/system/last_error.h"
#include "platform/base/threads/handles.h"
#include "platform/fs/file_url.h"
#include "platform/fs/native_path.h"
#include "platform/sys/process.h"
#include "platform/win/system/message_box.h"

namespace {

constexpr int kBrowserNotFoundText = 9511;

// "scheme:" of two characters or more; a drive letter's colon is a path's.
bool HasURLScheme(const CString& text) {
  const int colon = text.Find(u':');
  // No colon gives -1 and "C:\a.htm" gives 1, so both count as paths.
  if (colon < 2) return false;
  for (int i = 0; i < colon; ++i) {
    const char16_t c = text[i];
    if (!(c < 128 && (std::isalnum(static_cast<int>(c)) || c == u'+' || c == u'-' || c == u'.'))) return false;
  }
  return true;
}

std::string NativeOf(const CString& path) {
  std::string native;
  if (pl::ToNative(std::u16string_view(path.GetString()), pl::PathLookup::kLexical, native) != ERROR_SUCCESS) {
    // A path that cannot be converted goes on as its plain UTF-8 text; callers get no error.
    return pl::ToUtf8(path.GetString());
  }
  return native;
}

// "file://" and the native path, its bytes escaped where a URL path may
// not hold them.
std::string NativeFileURL(const std::string& native) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string url = "file://";
  for (const unsigned char c : native) {
    if (std::isalnum(c) || std::strchr("/-._~!$&'()*+,;=:@", c)) {
      url += static_cast<char>(c);
    } else {
      url += '%';
      // High half first, then low: a blank, 0x20, becomes "%20", and a percent sign, not in the
      // list above, "%25".
      url += kHex[c >> 4];
      url += kHex[c & 15];
    }
  }
  return url;
}

}  // namespace

std::string NativeBrowserArgument(const CString& argument) {
  if (!HasURLScheme(argument)) return NativeOf(argument);
  if (argument.Left(5).CompareNoCase(u"file:") == 0) {
    const std::u16string path = pl::FileURLToPath(std::u16string_view(argument.GetString()));
    // A file URL that yields no path falls through and is passed on as it came.
    if (!path.empty()) return NativeFileURL(NativeOf(CString(path.c_str())));
  }
  return pl::ToUtf8(argument.GetString());
}

bool StartBrowserProcess(const CString& programPath, const CString& argument) {
  if (!FileExists(programPath)) {
    AfxMessageBox(LookupNumberedString(kBrowserNotFoundText), MB_OK | MB_ICONSTOP, 0);
    return false;
  }
  pl::SpawnOptions options;
  options.program = NativeOf(programPath);
  options.args.push_back(options.program);
  if (!argument.IsEmpty()) options.args.push_back(NativeBrowserArgument(argument));
  const int slash = programPath.ReverseFind(u'\\');
  // The backslash stays in the folder, so "C:\b.exe" gives "C:\" and not "C:".
  if (slash >= 0) options.folder = NativeOf(programPath.Left(slash + 1));
  options.newSession = true;
  HANDLE process = pl::SpawnProcess(options);
  if (!process) {
    CString message;
    message.Format(u"%s\n\n(%lu)", programPath.GetString(), static_cast<unsigned long>(::GetLastError()));
    AfxMessageBox(message, MB_OK | MB_ICONINFORMATION, 0);
    return false;
  }
  ::CloseHandle(process);
  return true;
}
