/*
 * Works out where the program's files are and hands out the same record for the rest of the run.
 * Detection starts from the program folder and stops there when the installed layout is found;
 * otherwise it climbs to a build tree, reads the source path from its CMakeCache.txt and replaces
 * only the entries that are missing.
 */
#include "platform/fs/program_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

namespace pl {
namespace {

bool IsFolder(const std::string& path) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// readlink writes no terminator, so the buffer is cut to the count it returns. Empty on failure.
std::string ExecutablePath() {
  std::string buffer(4096, '\0');
  ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
  if (n <= 0) return {};
  buffer.resize(static_cast<size_t>(n));
  return buffer;
}

// "/usr/bin/app" gives "/usr/bin", "/app" gives "/", and a name with no slash gives an empty
// string.
std::string ParentOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return {};
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string Join(const std::string& folder, const char* name) {
  return folder == "/" ? "/" + std::string(name) : folder + "/" + name;
}

bool IsFile(const std::string& path) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

struct BuildTree {
  std::string build;   // the folder holding CMakeCache.txt
  std::string source;  // the source tree it was configured from
};

// The build tree holding folder and its source tree: a program run where
// it was built reads its files from there.
BuildTree BuildTreeAround(std::string folder) {
  static constexpr char kSourceEntry[] = "Quillory_SOURCE_DIR:STATIC=";
  // ParentOf("/") is "/" again, so the root is turned into an empty string to end the climb.
  for (; !folder.empty(); folder = folder == "/" ? std::string() : ParentOf(folder)) {
    std::ifstream cache(Join(folder, "CMakeCache.txt"));
    if (!cache) continue;
    for (std::string line; std::getline(cache, line);) {
      // The entry must start the line. sizeof counts the terminating zero, hence the - 1.
      if (line.rfind(kSourceEntry, 0) == 0) return {folder, line.substr(sizeof(kSourceEntry) - 1)};
    }
    // The nearest cache file ends the search even when it lacks the entry; the source is then
    // empty.
    return {folder, {}};
  }
  return {};
}

ProgramLocation Detect() {
  ProgramLocation where;
  where.executable = ExecutablePath();
  // Only an absolute value counts; an empty or relative one falls back to the executable's folder.
  const char* env = std::getenv("QUILLORY_PROGRAM_DIR");
  where.folder = (env && *env == '/') ? std::string(env) : ParentOf(where.executable);
  while (where.folder.size() > 1 && where.folder.back() == '/') where.folder.pop_back();
  if (where.folder.empty()) where.folder = "/";

  where.configuration = Join(where.folder, "Configuration");
  where.configurationMounted = false;
  where.resources = Join(where.folder, "resources");
  where.fontConfig = Join(where.folder, "fonts.conf");
  where.sampleSite = Join(where.folder, "samples/site");
  where.extensions = Join(where.configuration, "Extensions");
  if (IsFolder(where.configuration) && IsFolder(where.resources) && IsFile(where.fontConfig)) return where;

  const BuildTree tree = BuildTreeAround(where.folder);
  const char* sourceEnv = std::getenv("QUILLORY_SOURCE_DIR");
  // The variable replaces only the source tree; the build folder still comes from the cache file
  // found.
  const std::string source = sourceEnv && *sourceEnv == '/' ? std::string(sourceEnv) : tree.source;
  if (source.empty()) return where;
  if (!IsFolder(where.configuration) && IsFolder(Join(source, "config"))) {
    where.configuration = Join(source, "config");
    where.configurationMounted = true;
    // The build keeps the extension libraries it makes in its own folder.
    where.extensions = tree.build.empty() ? Join(where.configuration, "Extensions") : Join(tree.build, "Extensions");
  }
  if (!IsFolder(where.resources) && IsFolder(Join(source, "resources"))) where.resources = Join(source, "resources");
  if (!IsFile(where.fontConfig)) where.fontConfig = Join(source, "platform/gdi/fonts.conf");
  if (!IsFolder(where.sampleSite)) where.sampleSite = Join(source, "samples/site");
  return where;
}

}  // namespace

// The local static is built on the first call, while other threads calling at that moment wait.
// Later changes to the environment are not seen.
const ProgramLocation& GetProgramLocation() {
  static const ProgramLocation where = Detect();
  return where;
}

}  // namespace pl
