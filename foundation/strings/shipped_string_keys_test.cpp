// Every text key the program's code names has a text in the shipped string
// files: the code is scanned for the lookups and the keys they are given,
// written in place or as a named constant of the same file.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "foundation/config/config_test_fixture.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/test_files.h"

namespace fs = std::filesystem;

namespace {

struct Lookup {
  const char* name;
  int keyArgument;  // 0 first, 1 second
};
constexpr Lookup kLookups[] = {
    {"LookupLocalizedString", 0},      {"LookupLocalizedStringIn", 0}, {"GetLocalizedString", 1},
    {"FormatLocalizedString", 1},      {"LocalizedMessageBox", 0},     {"LocalizedMessageBoxFormat", 0},
    {"ServiceLocalizedMessageBox", 0},
};

bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

size_t SkipBlanks(std::string_view text, size_t at) {
  while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
  return at;
}

// The literal u"..." at the position (escapes left as written), or none.
bool ReadLiteral(std::string_view text, size_t at, std::string& out) {
  if (text.substr(at, 2) != "u\"") return false;
  out.clear();
  for (at += 2; at < text.size() && text[at] != '"'; ++at) {
    if (text[at] == '\\' && at + 1 < text.size()) out += text[at++];
    out += text[at];
  }
  return at < text.size();
}

// The text of "name[] = u"..."" or "name = u"..."" in the file.
bool ResolveConstant(std::string_view file, const std::string& name, std::string& out) {
  for (size_t at = file.find(name); at != std::string_view::npos; at = file.find(name, at + 1)) {
    if (at > 0 && IsNameChar(file[at - 1])) continue;
    size_t next = SkipBlanks(file, at + name.size());
    if (file.substr(next, 2) == "[]") next = SkipBlanks(file, next + 2);
    if (next >= file.size() || file[next] != '=') continue;
    if (ReadLiteral(file, SkipBlanks(file, next + 1), out)) return true;
  }
  return false;
}

// Keys of every lookup in the file whose key is a literal or a constant;
// keys made at run time are left out.
void CollectKeys(std::string_view file, const std::string& where, std::map<std::string, std::string>& keys) {
  for (const Lookup& lookup : kLookups) {
    const std::string call = std::string(lookup.name) + "(";
    for (size_t at = file.find(call); at != std::string_view::npos; at = file.find(call, at + 1)) {
      if (at > 0 && IsNameChar(file[at - 1])) continue;
      size_t arg = at + call.size();
      for (int skip = lookup.keyArgument; skip > 0 && arg < file.size(); --skip) {
        int depth = 0;
        while (arg < file.size() && !(depth == 0 && (file[arg] == ',' || file[arg] == ')'))) {
          depth += file[arg] == '(' ? 1 : file[arg] == ')' ? -1 : 0;
          ++arg;
        }
        if (arg < file.size() && file[arg] == ',') ++arg;
      }
      arg = SkipBlanks(file, arg);
      std::string key;
      if (!ReadLiteral(file, arg, key)) {
        size_t end = arg;
        while (end < file.size() && IsNameChar(file[end])) ++end;
        const std::string name(file.substr(arg, end - arg));
        if (name.empty() || !ResolveConstant(file, name, key)) continue;
      }
      // All-digit keys are numbered texts of the resource library.
      if (key.find_first_not_of("0123456789") == std::string::npos) continue;
      keys.emplace(key, where);
    }
  }
}

TEST(ShippedStrings, EveryKeyTheCodeNamesHasAText) {
  const fs::path root = pl::SourceDir();
  std::map<std::string, std::string> keys;
  for (const char* folder : {"platform", "foundation", "engine", "script", "extensions-ui", "shell"}) {
    if (!fs::exists(root / folder)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
      const std::string name = entry.path().filename().string();
      const std::string extension = entry.path().extension().string();
      if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h")) continue;
      if (name.find("_test.") != std::string::npos || name.find("_bench.") != std::string::npos ||
          name.find("_fuzz.") != std::string::npos)
        continue;
      CollectKeys(pl::ReadFileBytes(entry.path().string()), fs::relative(entry.path(), root).string(), keys);
    }
  }
  // The scan finds keys written in place and through constants.
  ASSERT_GE(keys.size(), 10u);
  EXPECT_TRUE(keys.count("fileSave/encodingWarning/text"));
  EXPECT_TRUE(keys.count("template editing/lockedRegionChanged"));
  for (const auto& [key, where] : keys) {
    EXPECT_NE(*LookupLocalizedString(pl::FromUtf8(key).c_str()), 0) << "\"" << key << "\" named in " << where;
  }
  FreeStringTables();
  SaveFileCache(false);
}

// A path the user reads is the file's own path: no shipped text names one
// in the program's drive form ("Z:\\home\\...") or with backslash separators.
TEST(ShippedStrings, NoTextNamesAPathInTheDriveForm) {
  const fs::path folder = fs::path(pl::SourceDir()) / "config/Strings";
  size_t files = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().extension() != ".xml") continue;
    ++files;
    const std::string text = pl::ReadFileBytes(entry.path().string());
    for (size_t at = text.find('\\'); at != std::string::npos; at = text.find('\\', at + 1)) {
      const bool drive = at >= 2 && text[at - 1] == ':' && std::isalpha(static_cast<unsigned char>(text[at - 2]));
      const bool separator = at + 1 < text.size() && IsNameChar(text[at + 1]);
      const size_t line = text.rfind('\n', at) + 1;
      EXPECT_FALSE(drive || separator) << entry.path().filename().string() << ": "
                                       << text.substr(line, text.find('\n', at) - line);
    }
  }
  EXPECT_GE(files, 10u);
}

}  // namespace
