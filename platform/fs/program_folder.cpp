#include "platform/fs/program_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace pl {
namespace {

bool IsFolder(const std::string& path) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string ExecutablePath() {
  std::string buffer(4096, '\0');
  ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
  if (n <= 0) return {};
  buffer.resize(static_cast<size_t>(n));
  return buffer;
}

std::string ParentOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return {};
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string Join(const std::string& folder, const char* name) {
  return folder == "/" ? "/" + std::string(name) : folder + "/" + name;
}

std::string SourceTree() {
  if (const char* env = std::getenv("QUILLORY_SOURCE_DIR"); env && *env == '/') return env;
#ifdef QUILLORY_SOURCE_ROOT
  return QUILLORY_SOURCE_ROOT;
#else
  return {};
#endif
}

ProgramLocation Detect() {
  ProgramLocation where;
  where.executable = ExecutablePath();
  const char* env = std::getenv("QUILLORY_PROGRAM_DIR");
  where.folder = (env && *env == '/') ? std::string(env) : ParentOf(where.executable);
  while (where.folder.size() > 1 && where.folder.back() == '/') where.folder.pop_back();
  if (where.folder.empty()) where.folder = "/";

  where.configuration = Join(where.folder, "Configuration");
  where.configurationMounted = false;
  where.resources = Join(where.folder, "resources");
  const std::string source = SourceTree();
  if (!IsFolder(where.configuration) && !source.empty() && IsFolder(Join(source, "config"))) {
    where.configuration = Join(source, "config");
    where.configurationMounted = true;
  }
  if (!IsFolder(where.resources) && !source.empty() && IsFolder(Join(source, "resources"))) {
    where.resources = Join(source, "resources");
  }
  return where;
}

}  // namespace

const ProgramLocation& GetProgramLocation() {
  static const ProgramLocation where = Detect();
  return where;
}

}  // namespace pl
