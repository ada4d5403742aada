// Keeps names that come from a server, a page or a file inside a root.
#pragma once

#include <string_view>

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

}  // namespace pl
