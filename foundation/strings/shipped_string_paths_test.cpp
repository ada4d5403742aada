// The shipped texts name files as the user knows them: no text holds a
// path in the drive form ("Z:\...") or with backslashes between its names.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/fs/test_files.h"

namespace fs = std::filesystem;

namespace {

// A drive form, or a backslash with a name on each side.
bool HoldsWindowsPath(const std::string& text) {
  static const std::regex path(R"([A-Za-z]:\\|[A-Za-z0-9_.%~-]\\[A-Za-z0-9_.%~-])");
  return std::regex_search(text, path);
}

std::string FileText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The string table texts of a resource script, their escapes read.
std::vector<std::string> ResourceTexts(const std::string& script) {
  std::vector<std::string> texts;
  static const std::regex entry(R"(^\s*(\d+)\s+"((?:[^"\\]|\\.|"")*)\")");
  std::istringstream lines(script);
  for (std::string line; std::getline(lines, line);) {
    std::smatch found;
    if (!std::regex_search(line, found, entry)) continue;
    // Where the program finds files, which it opens and never shows: the
    // folder a chooser starts in without a program files folder, and the
    // help pages and maps below the program's folder.
    static const std::vector<std::string> kPlaces = {"10092", "2076", "9515", "9518", "9529"};
    if (std::find(kPlaces.begin(), kPlaces.end(), found[1].str()) != kPlaces.end()) continue;
    std::string text;
    const std::string raw = found[2];
    for (size_t i = 0; i < raw.size(); ++i) {
      if (raw[i] != '\\' || i + 1 == raw.size()) {
        text += raw[i];
        continue;
      }
      const char escaped = raw[++i];
      text += escaped == 'n' ? '\n' : escaped == 't' ? '\t' : escaped == 'r' ? '\r' : escaped;
    }
    texts.push_back(found[1].str() + ": " + text);
  }
  return texts;
}

TEST(ShippedStringPaths, NoTextShowsAWindowsPath) {
  const fs::path source = pl::SourceDir();
  static const std::regex value(R"(value="([^"]*)\")");
  int scanned = 0;
  for (const fs::directory_entry& file : fs::directory_iterator(source / "config/Strings")) {
    if (file.path().extension() != ".xml") continue;
    const std::string text = FileText(file.path());
    for (std::sregex_iterator at(text.begin(), text.end(), value), end; at != end; ++at, ++scanned)
      EXPECT_FALSE(HoldsWindowsPath((*at)[1])) << file.path().filename() << ": " << (*at)[1];
  }
  for (const fs::directory_entry& file : fs::directory_iterator(source / "resources")) {
    if (file.path().extension() != ".rc") continue;
    for (const std::string& text : ResourceTexts(FileText(file.path()))) {
      ++scanned;
      EXPECT_FALSE(HoldsWindowsPath(text)) << file.path().filename() << " " << text;
    }
  }
  EXPECT_GT(scanned, 1000);
}

}  // namespace
