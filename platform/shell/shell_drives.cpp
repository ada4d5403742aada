/*
 * Answers the Windows drive calls from the drive table and the system's own mount data. For a
 * type, the letter leads to its native folder, the folder to the mount that holds it, and the
 * mount's file system and sysfs flag to the result. Free space instead maps the path and asks
 * statvfs. The mount table and sysfs are read anew on each call, so a changed mount shows at the
 * next one.
 */
#include "platform/shell/shell_drives.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>

#include <array>
#include <fstream>
#include <sstream>

#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"

namespace {

struct MountEntry {
  std::string source;
  std::string point;
  std::string type;
};

// The mount holding a native folder: the longest mount point it lies in.
bool MountOfFolder(const std::string& folder, MountEntry& out) {
  std::ifstream table("/proc/self/mounts");
  std::string line;
  size_t best = 0;
  bool found = false;
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    MountEntry entry;
    if (!(fields >> entry.source >> entry.point >> entry.type)) continue;
    // The folder holds real blanks, so /mnt/my\040share has to become /mnt/my share before the
    // comparison.
    entry.point = pl::UnescapeMountField(entry.point);
    // The slash check stops /mnt/data from holding /mnt/database. The root is tested apart because
    // its own slash is already its last character.
    const bool holds = entry.point == "/" || folder == entry.point ||
                       (folder.size() > entry.point.size() && folder.compare(0, entry.point.size(), entry.point) == 0 &&
                        folder[entry.point.size()] == '/');
    // On equal length the later line wins, as a mount placed over another at the same point hides
    // the earlier one.
    if (holds && entry.point.size() >= best) {
      best = entry.point.size();
      out = entry;
      found = true;
    }
  }
  return found;
}

// Whether sysfs marks the disk of the device behind a folder removable;
// partitions answer for their disk.
bool IsOnRemovableDisk(const std::string& folder) {
  struct stat st {};
  if (stat(folder.c_str(), &st) != 0) return false;
  const std::string device =
      "/sys/dev/block/" + std::to_string(major(st.st_dev)) + ":" + std::to_string(minor(st.st_dev));
  // A whole disk has the flag in its own folder. The folder of a partition such as 8:1 lies inside
  // that of its disk, so the second path goes one level up. A file system without a block device
  // has neither and counts as not removable.
  for (const char* relative : {"/removable", "/../removable"}) {
    std::ifstream flag(device + relative);
    int value = 0;
    if (flag >> value) return value == 1;
  }
  return false;
}

bool NativeFolderOfDrive(char16_t letter, std::string& native) {
  // The table is compared by capital letters: c is 99, and 99 - 32 = 67 is C.
  if (letter >= u'a' && letter <= u'z') letter = static_cast<char16_t>(letter - 32);
  for (const auto& [mapped, folder] : pl::MappedDrives()) {
    if (mapped != letter) continue;
    native = folder;
    return true;
  }
  return false;
}

}  // namespace

DWORD GetLogicalDriveStringsW(DWORD size, LPWSTR buffer) {
  std::u16string list;
  for (const auto& drive : pl::MappedDrives()) {
    list += drive.first;
    list += u":\\";
    list += u'\0';
  }
  // Each drive takes four units, its zero included. Two drives make 8, so the buffer needs 9: the
  // call returns 8 when the list fits and 9 when it does not.
  const auto needed = static_cast<DWORD>(list.size());
  if (!buffer || size < needed + 1) return needed + 1;
  std::copy(list.begin(), list.end(), buffer);
  buffer[needed] = u'\0';
  return needed;
}

UINT GetDriveTypeW(LPCWSTR root) {
  if (!root || !root[0] || root[1] != u':') return DRIVE_NO_ROOT_DIR;
  std::string native;
  if (!NativeFolderOfDrive(root[0], native)) return DRIVE_NO_ROOT_DIR;
  MountEntry mount;
  // A mapped letter still counts as a drive when its mount cannot be determined.
  if (!MountOfFolder(native, mount)) return DRIVE_FIXED;
  return pl::DriveTypeOfMount(mount.type, IsOnRemovableDisk(native));
}

BOOL GetDiskFreeSpaceExW(LPCWSTR folder, ULONGLONG* freeToCaller, ULONGLONG* total, ULONGLONG* totalFree) {
  if (!folder) return FALSE;
  std::string native;
  if (pl::ToNative(std::u16string_view(folder), pl::PathLookup::kExisting, native) != 0) return FALSE;
  struct statvfs space {};
  if (statvfs(native.c_str(), &space) != 0) return FALSE;
  // The block counts are in units of f_frsize; f_bsize steps in only when that is zero.
  const ULONGLONG unit = space.f_frsize ? space.f_frsize : space.f_bsize;
  // f_bavail leaves out blocks reserved for privileged users, so this can be less than the total
  // free space.
  if (freeToCaller) *freeToCaller = unit * space.f_bavail;
  if (total) *total = unit * space.f_blocks;
  if (totalFree) *totalFree = unit * space.f_bfree;
  return TRUE;
}

namespace pl {

// The mount table escapes blanks and tabs in octal.
std::string UnescapeMountField(const std::string& field) {
  std::string out;
  for (size_t i = 0; i < field.size(); ++i) {
    // Three octal digits must follow the backslash: \040 becomes character 32, and the index skips
    // the digits. Any other backslash is kept as it stands.
    if (field[i] == '\\' && i + 3 < field.size()) {
      const std::string digits = field.substr(i + 1, 3);
      if (digits.find_first_not_of("01234567") == std::string::npos) {
        out += static_cast<char>(std::stoi(digits, nullptr, 8));
        i += 3;
        continue;
      }
    }
    out += field[i];
  }
  return out;
}

// The file system type is compared exactly and decides first, so a network type stays remote even
// with the removable flag set.
UINT DriveTypeOfMount(std::string_view fileSystemType, bool removableDevice) {
  constexpr std::array<std::string_view, 7> kNetworkTypes{"nfs",   "nfs4",       "cifs", "smb3",
                                                          "smbfs", "fuse.sshfs", "sshfs"};
  for (std::string_view network : kNetworkTypes)
    if (fileSystemType == network) return DRIVE_REMOTE;
  return removableDevice ? DRIVE_REMOVABLE : DRIVE_FIXED;
}

std::u16string DriveTypeName(UINT type) {
  switch (type) {
    case DRIVE_REMOVABLE: return u"Removable Disk";
    case DRIVE_REMOTE: return u"Network Drive";
    default: return u"Local Disk";
  }
}

// A drive C mapped to /home/me/work shows as "work (C:)". An unmapped letter gives an empty
// string, and the letter is shown in the case it was passed.
std::u16string DriveDisplayName(char16_t letter) {
  std::string native;
  if (!NativeFolderOfDrive(letter, native)) return std::u16string();
  const char16_t drive[3] = {letter, u':', u'\0'};
  const size_t slash = native.find_last_of('/');
  const std::u16string label = native == "/" || slash == std::string::npos ? DriveTypeName(GetDriveTypeW(drive))
                                                                           : FromUtf8(native.substr(slash + 1));
  return label + u" (" + drive + u")";
}

}  // namespace pl
