/*
 * Decides whether a path lies within a root folder once links are followed. Both paths are turned
 * into native form, resolved to their real places and compared as text; names that do not exist
 * yet are added to the deepest part that does. While a WithinScanCache is alive on the thread,
 * resolved roots and folders are taken from it, so a scan of many files does not resolve the same
 * folder again and again.
 */
#include "platform/fs/path_within.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/base/system/winerror.h"
#include "platform/fs/native_path.h"

namespace pl {
namespace {

// realpath fails if any component is missing. It allocates its result with malloc, hence the
// std::free deleter.
bool RealPath(const std::string& native, std::string& real) {
  std::unique_ptr<char, decltype(&std::free)> resolved(realpath(native.c_str(), nullptr), &std::free);
  if (!resolved) return false;
  real = resolved.get();
  return true;
}

// "C:x" does not count as relative here, so IsWithin reads it against the current folder and not
// the root.
bool IsRelative(std::u16string_view path) {
  if (path.empty()) return true;
  if (IsPathSeparator(path[0])) return false;
  return !(path.size() >= 2 && path[1] == u':');
}

// Where the path really lies, the names that do not exist yet appended to
// the deepest part that does; none when a dangling or looping link is on
// the way.
std::optional<std::string> Resolve(const std::string& native) {
  // What follows the deepest existing part does not exist yet and cannot be
  // a link.
  std::string prefix = native;
  std::string tail;
  std::string real;
  // For /r/a/new/f.txt with only /r/a present, the tail grows to "/f.txt" and then "/new/f.txt",
  // and is added to the real place of /r/a.
  while (!RealPath(prefix, real)) {
    struct stat st;
    // The entry is there but realpath could not follow it, so where it leads is unknown.
    if (lstat(prefix.c_str(), &st) == 0) return std::nullopt;
    size_t slash = prefix.rfind('/');
    if (slash == std::string::npos || slash == 0) return std::nullopt;
    tail = prefix.substr(slash) + tail;
    prefix.resize(slash);
  }
  return real + tail;
}

// Resolve, taking the folder from the scan's cache: only the last name is
// looked at, and followed afresh when it is a link.
std::optional<std::string> ResolveInFolder(WithinScanCache& cache, const std::string& native) {
  const size_t slash = native.rfind('/');
  const std::string_view name = std::string_view(native).substr(slash == std::string::npos ? 0 : slash);
  // "." and ".." are no names to append as text, and a path without a folder part has nothing to
  // cache; these take the full way.
  if (slash == std::string::npos || slash == 0 || name == "/" || name == "/." || name == "/..") return Resolve(native);
  const WithinScanCache::Folder& folder = cache.FolderOf(native.substr(0, slash));
  struct stat st;
  if (lstat(native.c_str(), &st) != 0) {
    if (!folder.real) return std::nullopt;
    return *folder.real + std::string(name);
  }
  // A link may lead out of the folder, so the cached place says nothing about it.
  if (S_ISLNK(st.st_mode) || !folder.whole || !folder.real) return Resolve(native);
  // The name still carries its slash, so under "/" it is already the whole path.
  return *folder.real == "/" ? std::string(name) : *folder.real + std::string(name);
}

// Where the path really lies against the real root; a missing root holds
// whatever lies lexically within it when missingRootHolds.
bool ResolvedWithin(const std::string& rootNative, const std::string& native, bool missingRootHolds) {
  WithinScanCache* cache = WithinScanCache::Current();
  std::string ownRoot;
  const std::string* realRoot = &ownRoot;
  if (cache) {
    const std::optional<std::string>& cached = cache->Root(rootNative);
    if (!cached) return missingRootHolds;
    // Points into roots_, which the look-up below does not touch, since it adds to folders_ alone.
    realRoot = &*cached;
  } else if (!RealPath(rootNative, ownRoot)) {
    return missingRootHolds;
  }
  const std::optional<std::string> real = cache ? ResolveInFolder(*cache, native) : Resolve(native);
  if (!real) return false;
  if (*real == *realRoot) return true;
  // The added slash keeps /srv/site2 from counting as within /srv/site.
  const std::string withSlash = *realRoot == "/" ? *realRoot : *realRoot + "/";
  return real->compare(0, withSlash.size(), withSlash) == 0;
}

// One per thread, so a scan on one thread has no effect on another.
thread_local WithinScanCache* activeScanCache = nullptr;

}  // namespace

// Caches may nest: the newest is used and the one before it comes back on destruction, so they
// must be destroyed in reverse order on the thread that made them.
WithinScanCache::WithinScanCache() : outer_(activeScanCache) { activeScanCache = this; }

WithinScanCache::~WithinScanCache() { activeScanCache = outer_; }

WithinScanCache* WithinScanCache::Current() { return activeScanCache; }

// Failures are kept as well: a root created after the first look still counts as missing for the
// life of the cache.
const std::optional<std::string>& WithinScanCache::Root(const std::string& native) {
  auto found = roots_.find(native);
  if (found == roots_.end()) {
    std::string real;
    found = roots_.emplace(native, RealPath(native, real) ? std::optional<std::string>(real) : std::nullopt).first;
  }
  return found->second;
}

const WithinScanCache::Folder& WithinScanCache::FolderOf(const std::string& native) {
  auto found = folders_.find(native);
  if (found == folders_.end()) {
    Folder folder;
    std::string real;
    folder.whole = RealPath(native, real);
    folder.real = folder.whole ? std::optional<std::string>(real) : Resolve(native);
    found = folders_.emplace(native, std::move(folder)).first;
  }
  return found->second;
}

// A relative path is read against the root. The comparison of names comes first and turns away
// "..\x" without touching the disk; the real places are then compared to catch links that lead
// out.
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

// Makes no comparison of names, so a path spelt elsewhere counts if a link brings it inside.
// Relative paths follow the current folder, and a missing root holds nothing.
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
