#include "shell/app/launch/frameset_files.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/fs/file.h"
#include "platform/fs/file_exception.h"

namespace {

constexpr std::string_view kName = "frameset";
constexpr UINT kChunk = 1 << 20;

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool MayHoldFrameset(const CString& path) {
  CFile file;
  if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary)) return true;
  // Bytes are searched in lower case: the searcher's own table of bytes is
  // far quicker than one keyed by a case-blind hash.
  const std::boyer_moore_horspool_searcher search(kName.begin(), kName.end());
  // Each chunk is read after the end of the one before, so that a name
  // across the two is still seen.
  std::vector<char> buffer(kName.size() - 1 + kChunk);
  size_t kept = 0;
  try {
    while (const UINT read = file.Read(buffer.data() + kept, kChunk)) {
      const auto end = buffer.begin() + static_cast<std::ptrdiff_t>(kept + read);
      if (std::memchr(buffer.data() + kept, 0, read)) return true;
      std::transform(buffer.begin() + static_cast<std::ptrdiff_t>(kept), end,
                     buffer.begin() + static_cast<std::ptrdiff_t>(kept), AsciiLower);
      if (std::search(buffer.begin(), end, search) != end) return true;
      kept = std::min(kName.size() - 1, kept + read);
      std::copy(end - static_cast<std::ptrdiff_t>(kept), end, buffer.begin());
    }
  } catch (CFileException* e) {
    e->Delete();
    return true;
  }
  return false;
}
