#include "platform/fs/path_within.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/base/system/winerror.h"
#include "platform/fs/native_path.h"

namespace pl {
namespace {

bool RealPath(const std::string& native, std::string& real) {
  std::unique_ptr<char, decltype(&std::free)> resolved(realpath(native.c_str(), nullptr), &std::free);
  if (!resolved) return false;
  real = resolved.get();
  return true;
}

bool IsRelative(std::u16string_view path) {
  if (path.empty()) return true;
  if (IsPathSeparator(path[0])) return false;
  return !(path.size() >= 2 && path[1] == u':');
}

// Where the path really lies against the real root; a missing root holds
// whatever lies lexically within it when missingRootHolds.
bool ResolvedWithin(const std::string& rootNative, const std::string& native, bool missingRootHolds) {
  std::string realRoot;
  if (!RealPath(rootNative, realRoot)) return missingRootHolds;
  // The deepest part of the path that exists decides where it really is;
  // what follows does not exist yet and cannot be a link.
  std::string prefix = native;
  std::string tail;
  std::string real;
  while (!RealPath(prefix, real)) {
    struct stat st;
    if (lstat(prefix.c_str(), &st) == 0) return false;  // a dangling or looping link
    size_t slash = prefix.rfind('/');
    if (slash == std::string::npos || slash == 0) return false;
    tail = prefix.substr(slash) + tail;
    prefix.resize(slash);
  }
  real += tail;
  if (real == realRoot) return true;
  const std::string withSlash = realRoot == "/" ? realRoot : realRoot + "/";
  return real.compare(0, withSlash.size(), withSlash) == 0;
}

}  // namespace

bool IsWithin(std::u16string_view root, std::u16string_view path) {
  WinPath rootPath;
  WinPath full;
  if (GetFullPath(root, rootPath) != ERROR_SUCCESS) return false;
  rootPath.trailingSeparator = false;
  DWORD error = IsRelative(path) ? ParseWindowsPath(path, rootPath, false, full) : GetFullPath(path, full);
  if (error != ERROR_SUCCESS || !IsLexicallyWithin(rootPath, full)) return false;

  std::string rootNative;
  std::string native;
  if (ToNative(rootPath, PathLookup::kExisting, rootNative) != ERROR_SUCCESS ||
      ToNative(full, PathLookup::kExisting, native) != ERROR_SUCCESS) {
    return false;
  }
  return ResolvedWithin(rootNative, native, true);
}

bool IsResolvedWithin(std::u16string_view root, std::u16string_view path) {
  std::string rootNative;
  std::string native;
  if (ToNative(root, PathLookup::kExisting, rootNative) != ERROR_SUCCESS ||
      ToNative(path, PathLookup::kExisting, native) != ERROR_SUCCESS) {
    return false;
  }
  return ResolvedWithin(rootNative, native, false);
}

}  // namespace pl
