/*
 * Converts between native and Windows file times and derives Windows attributes from a file's
 * native state. Reading a path looks at the link itself first and then at its target, and the
 * caller chooses whether a link to a folder counts as a folder.
 */
#include "platform/fs/file_info.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/fs/native_errors.h"

namespace pl {
namespace {

constexpr LONGLONG kEpochDifference = 116444736000000000LL;  // 1601 to 1970 in 100 ns

FILETIME FromStatx(const struct statx_timestamp& t) {
  timespec time{static_cast<time_t>(t.tv_sec), static_cast<long>(t.tv_nsec)};
  return FileTimeFromTimespec(time);
}

}  // namespace

FILETIME FileTimeFromTimespec(const timespec& time) {
  // The Unix epoch gives 116444736000000000, and each second adds 10000000. Times before 1601
  // become 0.
  const LONGLONG value = static_cast<LONGLONG>(time.tv_sec) * 10000000LL + time.tv_nsec / 100 + kEpochDifference;
  const ULONGLONG bits = value < 0 ? 0 : static_cast<ULONGLONG>(value);
  return FILETIME{static_cast<DWORD>(bits), static_cast<DWORD>(bits >> 32)};
}

timespec TimespecFromFileTime(const FILETIME& time) {
  const LONGLONG value = static_cast<LONGLONG>(FileTimeValue(time)) - kEpochDifference;
  LONGLONG seconds = value / 10000000LL;
  LONGLONG rest = value % 10000000LL;
  // Division rounds toward zero, but tv_nsec must not be negative: half a second before 1970
  // becomes -1 second plus 500000000 ns.
  if (rest < 0) {
    rest += 10000000LL;
    --seconds;
  }
  return timespec{static_cast<time_t>(seconds), static_cast<long>(rest * 100)};
}

int ReadNativeFileInfo(const std::string& native, std::string_view name, bool listing, NativeFileInfo& info) {
  struct statx link;
  if (statx(AT_FDCWD, native.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME, &link) != 0) return errno;
  struct statx target = link;
  const bool isLink = S_ISLNK(link.stx_mode);
  // A link whose target cannot be read is described by its own data instead of failing.
  if (isLink && statx(AT_FDCWD, native.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &target) != 0) target = link;

  info = NativeFileInfo{};
  const bool folder = S_ISDIR(target.stx_mode) && !(isLink && listing);
  if (folder) info.attributes |= FILE_ATTRIBUTE_DIRECTORY;
  if (S_ISREG(target.stx_mode) || (isLink && !folder)) info.attributes |= FILE_ATTRIBUTE_ARCHIVE;
  if (IsReadOnlyMode(target.stx_mode)) info.attributes |= FILE_ATTRIBUTE_READONLY;
  if (name.size() > 1 && name[0] == '.' && name != "..") info.attributes |= FILE_ATTRIBUTE_HIDDEN;
  if (isLink) info.attributes |= FILE_ATTRIBUTE_REPARSE_POINT;
  if (!S_ISREG(target.stx_mode) && !S_ISDIR(target.stx_mode) && !isLink) info.attributes |= FILE_ATTRIBUTE_SYSTEM;

  info.lastAccess = FromStatx(target.stx_atime);
  info.lastWrite = FromStatx(target.stx_mtime);
  // Not every file system records a creation time; the last write stands in for it.
  info.creation = (target.stx_mask & STATX_BTIME) ? FromStatx(target.stx_btime) : info.lastWrite;
  info.size = folder ? 0 : target.stx_size;
  return 0;
}

}  // namespace pl
