/*
 * Unpacks an archive into a single folder, dropping the paths inside it, and recognises two keys.
 * ExtractZipArchive resolves both paths and makes the folder, then the reader calls back with the
 * entries; FlatName cuts each name to its last part and WriteNew stores the bytes. A failed entry
 * does not stop the others, but it turns the result to false.
 */
#include "shell/controls/shared/zip_extractor.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/base/strings/utf.h"
#include "platform/base/system/winerror.h"
#include "platform/fs/native_path.h"

namespace {

constexpr UINT kEscapeKey = 27;
constexpr UINT kF6Key = 117;

// The entry's last name: what the folder gets of it; empty for a folder
// entry or a name that is no file's.
std::string FlatName(const std::u16string& entry) {
  // Both separators count: "images/pic.png" gives "pic.png", and "images/" gives an empty name.
  const size_t slash = entry.find_last_of(u"/\\");
  const std::u16string name = slash == std::u16string::npos ? entry : entry.substr(slash + 1);
  if (name.empty() || name == u"." || name == u".." || name.find(u':') != std::u16string::npos) return {};
  return pl::ToUtf8(name);
}

// A link planted under the name is not followed: the open fails.
bool WriteNew(const std::filesystem::path& path, const std::string& data) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  size_t done = 0;
  // write may take fewer bytes than asked, so the loop goes on from done. Empty data skips it and
  // leaves an empty file.
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  // Closing can report a late write error, so its result counts too; it also runs after a failed
  // write to release the descriptor.
  const bool closed = ::close(fd) == 0;
  return done == data.size() && closed;
}

}  // namespace

bool ZipExtractor::ExtractZipArchive(const CString& archive, const CString& folder) {
  archivePath_ = archive;
  targetFolder_ = folder;
  std::string native;
  // The archive is checked before the folder is resolved, so a missing one leaves no folder
  // behind. Afterwards native holds the folder's path.
  if (!reader_ || pl::ToNative(archive.View(), pl::PathLookup::kExisting, native) != ERROR_SUCCESS ||
      !std::filesystem::is_regular_file(native) ||
      pl::ToNative(folder.View(), pl::PathLookup::kCreate, native) != ERROR_SUCCESS)
    return false;
  const std::filesystem::path root(native);
  std::error_code error;
  std::filesystem::create_directories(root, error);
  if (!std::filesystem::is_directory(root, error)) return false;
  bool wroteAll = true;
  const bool read = reader_(archive, [&](const ZipEntry& entry) {
    if (entry.isFolder) return;
    const std::string name = FlatName(entry.name);
    // The tests short-circuit, so a link or an empty name never reaches WriteNew.
    if (entry.isLink || name.empty() || !WriteNew(root / name, entry.data)) wroteAll = false;
  });
  return read && wroteAll;
}

bool IsEscapeOrF6(UINT key) { return key == kEscapeKey || key == kF6Key; }
