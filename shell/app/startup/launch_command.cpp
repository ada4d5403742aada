#include "shell/app/startup/launch_command.h"

#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/base/strings/utf.h"
#include "platform/sys/command_line.h"

namespace {

bool HasSwitchWithValue(const std::vector<CString>& arguments, const char16_t* prefix) {
  const int length = static_cast<int>(std::char_traits<char16_t>::length(prefix));
  for (const CString& argument : arguments) {
    if (argument.GetLength() > length && argument.Left(length).CompareNoCase(prefix) == 0) return true;
  }
  return false;
}

}  // namespace

bool IsCheckDocOpenCommand(const CString& commandLine) {
  CString trimmed = commandLine;
  trimmed.Trim();
  const int length = static_cast<int>(std::char_traits<char16_t>::length(kCheckDocOpenSwitch));
  return trimmed.Left(length) == kCheckDocOpenSwitch;
}

CString CheckDocOpenPath(const CString& commandLine) {
  CString path = commandLine;
  path.Trim();
  path = path.Mid(static_cast<int>(std::char_traits<char16_t>::length(kCheckDocOpenSwitch)));
  path.Trim();
  if (path.GetLength() >= 2 && path[0] == u'"' && path[path.GetLength() - 1] == u'"') {
    path = path.Mid(1, path.GetLength() - 2);
  }
  return path;
}

std::vector<CString> CommandLineArguments(const CString& commandLine) {
  // The splitter reads its first argument as a program name, by other rules.
  const std::vector<std::u16string> split = pl::CommandLineToArgs(u"program " + std::u16string(commandLine.View()));
  std::vector<CString> arguments;
  for (size_t i = 1; i < split.size(); ++i) arguments.emplace_back(split[i]);
  return arguments;
}

bool IsLaunchAndAdministerCommand(const CString& commandLine) {
  const std::vector<CString> arguments = CommandLineArguments(commandLine);
  return HasSwitchWithValue(arguments, u"-qvconnectionkey=") && HasSwitchWithValue(arguments, u"-qvconnectionpw=");
}

bool IsDocumentArgument(const CString& argument) {
  if (argument.IsEmpty() || argument[0] == u'-') return false;
  if (argument[0] != u'/') return true;
  std::error_code ignored;
  return std::filesystem::is_regular_file(pl::ToUtf8(std::u16string(argument.View())), ignored);
}
