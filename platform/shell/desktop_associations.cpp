/*
 * Finds the desktop entry that opens a file type or a URL scheme, or the one that starts a given
 * program. An extension becomes a MIME type through Qt and a scheme becomes an x-scheme-handler
 * type; FindDefaultEntryForType then looks for that type in the mimeapps.list files and takes the
 * first listed entry it can read. FindDesktopEntryForProgram goes the other way and compares the
 * program in the Exec lines. Lists and entries are read from disk again on each call. A false
 * result leaves the caller's entry as it was.
 */
#include "platform/shell/desktop_associations.h"

#include <unistd.h>

#include <QDir>
#include <QMimeDatabase>
#include <QString>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/base/strings/utf.h"

namespace pl {
namespace {

std::string EnvOr(const char* name, const std::string& fallback) {
  const char* value = std::getenv(name);
  // A variable set to nothing counts as unset, so the fallback applies.
  return value && *value ? std::string(value) : fallback;
}

std::string Home() { return EnvOr("HOME", "/"); }

std::vector<std::string> SplitColons(const std::string& text) {
  std::vector<std::string> parts;
  std::stringstream stream(text);
  for (std::string part; std::getline(stream, part, ':');)
    if (!part.empty()) parts.push_back(part);
  return parts;
}

std::vector<std::string> ApplicationFolders() {
  // The user's folder comes first, so its entries are found before the system's of the same name.
  std::vector<std::string> folders{EnvOr("XDG_DATA_HOME", Home() + "/.local/share") + "/applications"};
  for (const std::string& data : SplitColons(EnvOr("XDG_DATA_DIRS", "/usr/local/share:/usr/share")))
    folders.push_back(data + "/applications");
  return folders;
}

// The mimeapps.list files, most important first.
std::vector<std::string> MimeAppsLists() {
  std::vector<std::string> lists{EnvOr("XDG_CONFIG_HOME", Home() + "/.config") + "/mimeapps.list"};
  for (const std::string& config : SplitColons(EnvOr("XDG_CONFIG_DIRS", "/etc/xdg")))
    lists.push_back(config + "/mimeapps.list");
  for (const std::string& folder : ApplicationFolders()) lists.push_back(folder + "/mimeapps.list");
  return lists;
}

std::string Trim(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// Key file groups: group name -> key -> value (string escapes undone).
using KeyFile = std::map<std::string, std::map<std::string, std::string>>;

std::string UnescapeValue(const std::string& value) {
  std::string out;
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '\\' || i + 1 == value.size()) {
      out += value[i];
      continue;
    }
    // \s becomes a space here, but \" keeps its backslash until SplitDesktopExec removes it inside
    // quotes.
    switch (value[++i]) {
      case 's': out += ' '; break;
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case 'r': out += '\r'; break;
      default: out += '\\', out += value[i];  // kept for the Exec quoting
    }
  }
  return out;
}

bool ReadKeyFile(const std::string& file, KeyFile& groups) {
  std::ifstream stream(file);
  if (!stream) return false;
  std::string group;
  for (std::string line; std::getline(stream, line);) {
    line = Trim(line);
    if (line.empty() || line[0] == '#') continue;
    if (line.front() == '[' && line.back() == ']') {
      group = line.substr(1, line.size() - 2);
      // Creates the group even when no key follows, so that ReadDesktopEntry can tell an empty
      // group from a missing one.
      groups[group];
      continue;
    }
    const size_t equals = line.find('=');
    if (equals == std::string::npos || group.empty()) continue;
    // emplace keeps the first value of a repeated key. Name[de] is a key of its own, so looking up
    // Name gives the untranslated text.
    groups[group].emplace(Trim(line.substr(0, equals)), UnescapeValue(Trim(line.substr(equals + 1))));
  }
  return true;
}

std::string Lookup(const KeyFile& groups, const std::string& group, const std::string& key) {
  const auto found = groups.find(group);
  if (found == groups.end()) return std::string();
  const auto value = found->second.find(key);
  return value == found->second.end() ? std::string() : value->second;
}

std::vector<std::string> SplitList(const std::string& text) {
  std::vector<std::string> items;
  std::stringstream stream(text);
  for (std::string item; std::getline(stream, item, ';');)
    if (!Trim(item).empty()) items.push_back(Trim(item));
  return items;
}

bool FindEntryById(const std::string& id, DesktopEntry& entry) {
  for (const std::string& folder : ApplicationFolders())
    if (ReadDesktopEntry(folder + "/" + id, entry)) return true;
  return false;
}

bool IsExecutableFile(const std::string& path) { return ::access(path.c_str(), X_OK) == 0; }

}  // namespace

// Unquoted blanks end an argument, and quotes may open in the middle of one. Outside quotes a
// field code vanishes with its letter and %% gives %. So viewer --title="a b" %U yields the two
// arguments viewer and --title=a b.
std::vector<std::string> SplitDesktopExec(const std::string& exec) {
  std::vector<std::string> args;
  std::string current;
  // Tells whether an argument has begun, since current can still be empty when one has.
  bool inArg = false;
  bool quoted = false;
  for (size_t i = 0; i < exec.size(); ++i) {
    const char c = exec[i];
    if (quoted) {
      if (c == '"') {
        quoted = false;
      } else if (c == '\\' && i + 1 < exec.size()) {
        current += exec[++i];
      } else {
        current += c;
      }
      continue;
    }
    if (c == ' ' || c == '\t') {
      if (inArg) args.push_back(current);
      current.clear();
      inArg = false;
      continue;
    }
    inArg = true;
    if (c == '"') {
      quoted = true;
    } else if (c == '%' && i + 1 < exec.size()) {
      if (exec[++i] == '%') current += '%';
    } else {
      current += c;
    }
  }
  // A quote left open makes the whole line unusable, which DesktopExecProgram treats as no
  // program.
  if (quoted) return {};
  if (inArg) args.push_back(current);
  // A field code standing alone leaves an empty argument behind.
  std::erase_if(args, [](const std::string& arg) { return arg.empty(); });
  return args;
}

std::string DesktopExecProgram(const std::string& exec) {
  const std::vector<std::string> args = SplitDesktopExec(exec);
  if (args.empty()) return std::string();
  const std::string& program = args.front();
  // A path is returned as written, without a check that it exists; a bare name must be executable
  // in a PATH folder.
  if (program.find('/') != std::string::npos) return program;
  for (const std::string& folder : SplitColons(EnvOr("PATH", "/usr/bin:/bin"))) {
    const std::string candidate = folder + "/" + program;
    if (IsExecutableFile(candidate)) return candidate;
  }
  return std::string();
}

bool ReadDesktopEntry(const std::string& file, DesktopEntry& entry) {
  KeyFile groups;
  if (!ReadKeyFile(file, groups) || !groups.contains("Desktop Entry")) return false;
  const std::string main = "Desktop Entry";
  if (Lookup(groups, main, "Hidden") == "true") return false;
  // Reached once the entry is accepted. The reset clears actions left by an earlier use of the
  // same object.
  entry = DesktopEntry{};
  entry.id = file.substr(file.rfind('/') + 1);
  entry.name = CString(FromUtf8(Lookup(groups, main, "Name")));
  entry.exec = Lookup(groups, main, "Exec");
  for (const std::string& id : SplitList(Lookup(groups, main, "Actions"))) {
    const std::string group = "Desktop Action " + id;
    // An action listed without its own group is kept, with an empty name and command.
    entry.actions.push_back({id, CString(FromUtf8(Lookup(groups, group, "Name"))), Lookup(groups, group, "Exec")});
  }
  return true;
}

bool FindDefaultDesktopEntry(const CString& extension, DesktopEntry& entry) {
  if (extension.IsEmpty()) return false;
  const QString fileName = QStringLiteral("file") + QString::fromStdU16String(std::u16string(extension.View()));
  // The extension brings its own dot, so .txt gives file.txt. MatchExtension judges by the name
  // alone, so no such file has to exist. The default type means the extension is unknown.
  const QMimeType type = QMimeDatabase().mimeTypeForFile(fileName, QMimeDatabase::MatchExtension);
  if (!type.isValid() || type.isDefault()) return false;
  return FindDefaultEntryForType(type.name().toStdString(), entry);
}

bool FindDefaultSchemeDesktopEntry(const std::string& scheme, DesktopEntry& entry) {
  return !scheme.empty() && FindDefaultEntryForType("x-scheme-handler/" + scheme, entry);
}

bool FindDefaultEntryForType(const std::string& typeName, DesktopEntry& entry) {
  // The section is the outer loop, so a default in the least important list beats an added
  // association in the most important one.
  for (const char* section : {"Default Applications", "Added Associations"}) {
    for (const std::string& list : MimeAppsLists()) {
      KeyFile groups;
      if (!ReadKeyFile(list, groups)) continue;
      for (const std::string& id : SplitList(Lookup(groups, section, typeName)))
        if (FindEntryById(id, entry)) return true;
    }
  }
  return false;
}

bool FindDesktopEntryForProgram(const std::string& nativeProgram, DesktopEntry& entry) {
  // DesktopExecProgram answers an empty string when it finds no program, so an empty argument
  // would match such an entry.
  if (nativeProgram.empty()) return false;
  for (const std::string& folder : ApplicationFolders()) {
    const QDir dir(QString::fromStdString(folder));
    for (const QString& name : dir.entryList({QStringLiteral("*.desktop")}, QDir::Files, QDir::Name)) {
      DesktopEntry candidate;
      if (!ReadDesktopEntry(folder + "/" + name.toStdString(), candidate)) continue;
      if (DesktopExecProgram(candidate.exec) == nativeProgram) {
        entry = std::move(candidate);
        return true;
      }
    }
  }
  return false;
}

}  // namespace pl
