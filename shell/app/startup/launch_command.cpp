/*
 * Reads command lines held as plain text, and joins separate arguments back into one such line.
 * Some functions split the line through CommandLineArguments and compare whole arguments; the
 * document query, the file list and the launch-and-administer values are found by scanning the raw
 * text instead. JoinCommandLine writes the quoting that those raw scans look for, so the two have
 * to change together. CheckDocOpenPath relies on IsCheckDocOpenCommand having returned true for
 * the same line. The functions share no state.
 */
#include "shell/app/startup/launch_command.h"

#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "foundation/files/file_url_paths.h"
#include "platform/base/strings/utf.h"
#include "platform/sys/command_line.h"

namespace {

// The argument must be longer than the prefix, so a switch with nothing after it does not count:
// "-qvconnectionpw=" alone gives false. SwitchValue accepts that same argument and returns an
// empty text.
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
  trimmed.TrimRight();
  const int length = static_cast<int>(std::char_traits<char16_t>::length(kCheckDocOpenSwitch));
  return trimmed.GetLength() >= length && trimmed.Right(length).CompareNoCase(kCheckDocOpenSwitch) == 0;
}

CString CheckDocOpenPath(const CString& commandLine) {
  CString path = commandLine;
  path.TrimRight();
  // The length of the switch is cut off without checking that it is there, so call this only for a
  // line that IsCheckDocOpenCommand accepted.
  path = path.Left(path.GetLength() - static_cast<int>(std::char_traits<char16_t>::length(kCheckDocOpenSwitch)));
  path.Trim();
  // The length test keeps a lone quote from serving as both the opening and the closing one.
  if (path.GetLength() >= 2 && path[0] == u'"' && path[path.GetLength() - 1] == u'"') {
    path = path.Mid(1, path.GetLength() - 2);
  }
  return path;
}

// Names are appended, so whatever the caller already has in the vector stays. Empty names are
// dropped.
void SplitFileList(const CString& commandLine, std::vector<CString>& names, bool makeAddresses) {
  const std::u16string_view text = commandLine.View();
  const auto add = [&](std::u16string_view name) {
    if (name.empty()) return;
    const CString path{std::u16string(name)};
    if (!makeAddresses) {
      names.push_back(path);
      return;
    }
    CString address;
    PathToFileURL(path, address);
    names.push_back(address);
  };
  // Unquoted text: cut before each absolute path that follows a space.
  const auto addUnquoted = [&](std::u16string_view run) {
    // In "/home/me/a.htm /home/me/my b.htm" the space at 14 is followed by "/", so the first 14
    // characters become a name and start moves to 15. The space before "b.htm" has no absolute
    // path after it and stays inside the second name.
    size_t start = 0;
    for (size_t space = run.find(u' '); space != std::u16string_view::npos; space = run.find(u' ', space + 1)) {
      const std::u16string_view after = run.substr(space + 1);
      const bool drive = after.size() >= 3 && after[1] == u':' && after[2] == u'\\';
      const bool unc = after.size() >= 2 && after[0] == u'\\' && after[1] == u'\\';
      const bool rooted = !after.empty() && after[0] == u'/';
      if (!drive && !unc && !rooted) continue;
      add(run.substr(start, space - start));
      start = space + 1;
    }
    add(run.substr(start));
  };
  size_t at = 0;
  while (at < text.size()) {
    const size_t open = text.find(u'"', at);
    if (open == std::u16string_view::npos) {
      addUnquoted(text.substr(at));
      break;
    }
    // The text before a quote is names too, not dropped.
    std::u16string_view before = text.substr(at, open - at);
    while (!before.empty() && before.back() == u' ') before.remove_suffix(1);
    while (!before.empty() && before.front() == u' ') before.remove_prefix(1);
    // With a b.htm "c.htm" d.htm, this adds "a b.htm", the quoted part below adds "c.htm", and the
    // next round finds no quote and adds "d.htm".
    addUnquoted(before);
    const size_t close = text.find(u'"', open + 1);
    if (close == std::u16string_view::npos) {
      add(text.substr(open));
      break;
    }
    // A pair of quotes with nothing between them gives an empty name, which add leaves out.
    add(text.substr(open + 1, close - open - 1));
    at = close + 1;
    while (at < text.size() && text[at] == u' ') ++at;
  }
}

std::vector<CString> CommandLineArguments(const CString& commandLine) {
  // The splitter reads its first argument as a program name, by other rules.
  const std::vector<std::u16string> split = pl::CommandLineToArgs(u"program " + std::u16string(commandLine.View()));
  std::vector<CString> arguments;
  // Starts at 1 to leave out the "program" put in front above.
  for (size_t i = 1; i < split.size(); ++i) arguments.emplace_back(split[i]);
  return arguments;
}

bool IsLaunchAndAdministerCommand(const CString& commandLine) {
  const std::vector<CString> arguments = CommandLineArguments(commandLine);
  return HasSwitchWithValue(arguments, u"-qvconnectionkey=") && HasSwitchWithValue(arguments, u"-qvconnectionpw=");
}

CString SwitchValue(const CString& commandLine, const char16_t* prefix) {
  const int length = static_cast<int>(std::char_traits<char16_t>::length(prefix));
  for (const CString& argument : CommandLineArguments(commandLine)) {
    if (argument.GetLength() >= length && argument.Left(length).CompareNoCase(prefix) == 0) return argument.Mid(length);
  }
  return CString();
}

// Text that starts with neither "-" nor "/" counts as a document without a look at the disk. Only
// a leading "/" is ambiguous and needs the file check.
bool IsDocumentArgument(const CString& argument) {
  if (argument.IsEmpty() || argument[0] == u'-') return false;
  if (argument[0] != u'/') return true;
  std::error_code ignored;
  // With the error code given, a path that cannot be examined yields false instead of an
  // exception.
  return std::filesystem::is_regular_file(pl::ToUtf8(std::u16string(argument.View())), ignored);
}

bool HasAutomatedTestSwitch(const CString& commandLine) {
  for (const CString& argument : CommandLineArguments(commandLine)) {
    if (argument == u"-at") return true;
  }
  return false;
}

namespace {

// Searches the raw line, not its arguments, and takes the first place where the name occurs. An
// opening quote without a closing one gives an empty value, as a missing switch does.
CString LaunchSwitchValue(const CString& commandLine, const char16_t* name) {
  const int at = commandLine.Find(name);
  if (at < 0) return CString();
  const int start = at + static_cast<int>(std::char_traits<char16_t>::length(name));
  // The bound matters when the line ends right after the "=": start then equals the length and
  // there is no character to read.
  if (start < commandLine.GetLength() && commandLine[start] == u'"') {
    const int close = commandLine.Find(u'"', start + 1);
    return close < 0 ? CString() : commandLine.Mid(start + 1, close - start - 1);
  }
  const int blank = commandLine.Find(u' ', start);
  return blank < 0 ? commandLine.Mid(start) : commandLine.Mid(start, blank - start);
}

}  // namespace

LaunchAndAdministerSwitches ReadLaunchAndAdministerSwitches(const CString& commandLine) {
  LaunchAndAdministerSwitches switches;
  constexpr std::u16string_view kSwitch = u"-qvlaunchandadmin";
  // substr shortens itself to the text there is, so a line shorter than the switch compares
  // unequal instead of failing.
  switches.present = commandLine.View().substr(0, kSwitch.size()) == kSwitch;
  if (!switches.present) return switches;
  switches.keyPath = LaunchSwitchValue(commandLine, u"-qvconnectionkey=");
  switches.password = LaunchSwitchValue(commandLine, u"-qvconnectionpw=");
  return switches;
}

bool BeginsWithSwitch(const CString& commandLine) {
  const std::vector<CString> arguments = CommandLineArguments(commandLine);
  // An empty first argument, as from a leading "", is no switch; returning here also keeps
  // first[0] below valid.
  if (arguments.empty() || arguments.front().IsEmpty()) return false;
  const CString& first = arguments.front();
  // On this system "/word" is a switch, while "/folder/name" is a path.
  return first[0] == u'-' || (first[0] == u'/' && first.Find(u'/', 1) < 0);
}

CString JoinCommandLine(const std::vector<CString>& arguments) {
  CString line;
  for (const CString& argument : arguments) {
    if (!line.IsEmpty()) line += u" ";
    // An empty argument is written as "" so that it keeps its place in the line.
    if (argument.Find(u' ') < 0 && !argument.IsEmpty()) {
      line += argument;
      continue;
    }
    const int equals = argument.Find(u'=');
    // -qvconnectionkey=/a b/k.stc becomes -qvconnectionkey="/a b/k.stc", with the quote directly
    // after the "=", where LaunchSwitchValue looks for it. A path that happens to contain "=" does
    // not start with "-" and is quoted whole.
    if (!argument.IsEmpty() && argument[0] == u'-' && equals > 0) {
      line += argument.Left(equals + 1) + u"\"" + argument.Mid(equals + 1) + u"\"";
    } else {
      line += u"\"" + argument + u"\"";
    }
  }
  return line;
}
