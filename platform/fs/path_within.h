// Keeps names that come from a server, a page or a file inside a root.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace pl {

// True when `path` names `root` itself or something below it, both lexically
// (no ".." escape) and on disk (no symbolic link along the way leads out,
// and no dangling link is crossed). A relative `path` is taken against
// `root`. Either may be in Windows or POSIX form.
bool IsWithin(std::u16string_view root, std::u16string_view path);
// True when `path`, with every link along it followed, lies in or is the
// real folder of `root` (an existing folder); the last names of `path`
// may not exist yet. Both are full paths.
bool IsResolvedWithin(std::u16string_view root, std::u16string_view path);

// While one lives, IsWithin and IsResolvedWithin on this thread resolve each
// root and each folder once: a scan over many names in a few folders would
// otherwise follow the same links again for every name. The folders are
// taken not to change while it lives; the last name of each path is still
// looked at every time.
class WithinScanCache {
 public:
  WithinScanCache();
  ~WithinScanCache();
  WithinScanCache(const WithinScanCache&) = delete;
  WithinScanCache& operator=(const WithinScanCache&) = delete;

  // The one living on this thread, if any.
  static WithinScanCache* Current();

  struct Folder {
    std::optional<std::string> real;  // none: a dangling or looping link on the way
    bool whole = false;               // the folder itself exists
  };
  const std::optional<std::string>& Root(const std::string& native);
  const Folder& FolderOf(const std::string& native);

 private:
  WithinScanCache* outer_;
  std::unordered_map<std::string, std::optional<std::string>> roots_;
  std::unordered_map<std::string, Folder> folders_;
};

}  // namespace pl
