// The program makes no site window (see the READMEs of siteviews/window,
// siteviews/remote and siteviews/sitelist), so it links none: the day a
// part of the program starts using one, this fails and those notes change.
//
// The Release program is linked from static libraries, where the linker
// takes an object of a library only when something it already took names a
// symbol the object defines. This build links shared libraries, each whole,
// so the check that holds for the Release program is one step stronger: no
// code the program loads outside the site-window libraries names any symbol
// they define. Then no object of theirs, and so no class of theirs, can be
// taken into the Release program.
#include <gtest/gtest.h>

#include <stdio.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/fs/test_files.h"

namespace {

namespace fs = std::filesystem;

const std::set<std::string> kSiteWindowLibraries = {"libsiteviews_window.so", "libsiteviews_remote.so",
                                                    "libsiteviews_sitelist.so"};

std::string Output(const std::string& command) {
  std::string text;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return text;
  char buffer[4096];
  for (size_t read; (read = fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, read);
  pclose(pipe);
  return text;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The build's own libraries the program loads, by file name; a library
// nothing names is not loaded at all.
std::map<std::string, fs::path> BuiltLibrariesOfProgram() {
  std::map<std::string, fs::path> libraries;
  const std::string built = fs::weakly_canonical(pl::BuiltBinaryDir()).string();
  for (const std::string& line : Lines(Output("ldd '" + std::string(pl::BuiltProgramFile()) + "'"))) {
    std::istringstream fields(line);
    std::string name, arrow, path;
    if (fields >> name >> arrow >> path && arrow == "=>" && path.rfind(built, 0) == 0) libraries[name] = path;
  }
  return libraries;
}

// The dynamic symbols of a file that nm lists with one of the types.
std::set<std::string> Symbols(const fs::path& file, const std::string& options, const std::string& types) {
  std::set<std::string> symbols;
  for (const std::string& line : Lines(Output("nm -D " + options + " '" + file.string() + "'"))) {
    std::istringstream fields(line);
    std::vector<std::string> parts;
    for (std::string part; fields >> part;) parts.push_back(part);
    if (parts.size() >= 2 && types.find(parts[parts.size() - 2]) != std::string::npos) symbols.insert(parts.back());
  }
  return symbols;
}

std::string Demangled(const std::string& symbol) {
  const std::string name = Output("c++filt '" + symbol + "'");
  return name.empty() ? symbol : name.substr(0, name.find('\n'));
}

TEST(ProgramWithoutSiteWindow, NothingTheProgramLoadsNamesASymbolOfTheSiteWindowLibraries) {
  const std::map<std::string, fs::path> libraries = BuiltLibrariesOfProgram();
  if (libraries.empty()) GTEST_SKIP() << "the program is linked statically here: its libraries are not loaded";
  // The build keeps all its libraries in one folder.
  const fs::path folder = libraries.begin()->second.parent_path();
  std::map<std::string, std::string> siteWindowSymbols;  // symbol, its library
  for (const std::string& name : kSiteWindowLibraries) {
    ASSERT_TRUE(fs::exists(folder / name)) << name << " is not built in " << folder;
    for (const std::string& symbol : Symbols(folder / name, "--defined-only", "TDBRVW"))
      siteWindowSymbols[symbol] = name;
  }
  ASSERT_FALSE(siteWindowSymbols.empty());

  std::vector<fs::path> users{pl::BuiltProgramFile()};
  for (const auto& [name, path] : libraries)
    if (!kSiteWindowLibraries.count(name)) users.push_back(path);
  std::vector<std::string> named;
  for (const fs::path& user : users)
    for (const std::string& symbol : Symbols(user, "--undefined-only", "U"))
      if (auto found = siteWindowSymbols.find(symbol); found != siteWindowSymbols.end())
        named.push_back(user.filename().string() + " names " + Demangled(symbol) + " of " + found->second);
  EXPECT_TRUE(named.empty()) << testing::PrintToString(named);
}

}  // namespace
