/*
 * Finds the program registered to open a class, reading default values of keys under
 * HKEY_CLASSES_ROOT. GetOpenCommandProgram follows an extension to its class, reads that class's
 * open command, cuts the program out with FirstCommandToken and accepts it if the file exists.
 */
#include "media/preview/open_command.h"

#include <string>

#include "foundation/files/file_names.h"
#include "platform/fs/native_path.h"
#include "platform/reg/registry.h"
#include "platform/shell/desktop_associations.h"

namespace {

constexpr DWORD kOpenCommandBufferChars = 260;

bool ReadClassDefault(const CString& subKey, CString& value) {
  HKEY key = nullptr;
  if (::RegOpenKeyExW(HKEY_CLASSES_ROOT, subKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  char16_t buffer[kOpenCommandBufferChars] = {};
  // The last character is kept out of the size, so the zeroed buffer stays terminated even if the
  // stored text is not. A value over 518 bytes makes the query fail.
  DWORD size = sizeof(buffer) - sizeof(char16_t);
  DWORD type = 0;
  const LONG result = ::RegQueryValueExW(key, u"", nullptr, &type, reinterpret_cast<LPBYTE>(buffer), &size);
  ::RegCloseKey(key);
  if (result != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return false;
  value = buffer;
  return true;
}

// The desktop's http handler written as the classes root would hold it.
bool DesktopHttpCommand(CString& command) {
  pl::DesktopEntry entry;
  if (!pl::FindDefaultSchemeDesktopEntry("http", entry)) return false;
  const std::string program = pl::DesktopExecProgram(entry.exec);
  if (program.empty()) return false;
  // Quoted, so that a program path with blanks stays one token for FirstCommandToken.
  command = u"\"" + CString(pl::FromNative(program).c_str()) + u"\" \"%1\"";
  return true;
}

}  // namespace

CString FirstCommandToken(const CString& command) {
  int start = 0;
  while (start < command.GetLength() && (command[start] == u' ' || command[start] == u'\t')) ++start;
  if (start < command.GetLength() && command[start] == u'"') {
    const int close = command.Find(u'"', start + 1);
    return close < 0 ? command.Mid(start + 1) : command.Mid(start + 1, close - start - 1);
  }
  int end = start;
  while (end < command.GetLength() && command[end] != u' ' && command[end] != u'\t') ++end;
  return command.Mid(start, end - start);
}

bool GetOpenCommandProgram(CString& path, const CString& key) {
  CString className = key;
  // ".htm" may give "htmlfile", whose command is then read; "http" is itself the class.
  if (key.Left(1) == u"." && !ReadClassDefault(key, className)) return false;
  CString command;
  if (!ReadClassDefault(className + u"\\shell\\open\\command", command) &&
      !(key.CompareNoCase(u"http") == 0 && DesktopHttpCommand(command))) {
    return false;
  }
  const CString program = FirstCommandToken(command);
  if (program.IsEmpty() || !FileExists(program)) return false;
  // Set only on success; on each false return the caller's path is as it was.
  path = program;
  return true;
}
