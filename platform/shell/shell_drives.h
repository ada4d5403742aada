// The computer's drives as the shell shows them: the drive table's letters
// (Z: is the root of the file system), each typed and measured through the
// mount that holds its folder. A mount of nfs, cifs/smb or sshfs is a
// network drive; a block device whose sysfs entry says removable is a
// removable drive; anything else is fixed.
#pragma once

#include <string>
#include <string_view>

#include "platform/base/system/windef.h"

constexpr UINT DRIVE_UNKNOWN = 0;
constexpr UINT DRIVE_NO_ROOT_DIR = 1;
constexpr UINT DRIVE_REMOVABLE = 2;
constexpr UINT DRIVE_FIXED = 3;
constexpr UINT DRIVE_REMOTE = 4;

// "A:\", "Z:\", ... each ended by a zero, the list by a second one. The
// length written without the last zero; the length needed when the buffer
// (of size units) is too small.
DWORD GetLogicalDriveStringsW(DWORD size, LPWSTR buffer);
// The type of the drive holding a path ("C:", "C:\" or any path on it);
// DRIVE_NO_ROOT_DIR for an unmapped letter or a path without one.
UINT GetDriveTypeW(LPCWSTR root);
// The space of the file system holding the folder; any out may be null.
// FALSE when the folder cannot be reached.
BOOL GetDiskFreeSpaceExW(LPCWSTR folder, ULONGLONG* freeToCaller, ULONGLONG* total, ULONGLONG* totalFree);

namespace pl {
// A field of the mount tables with its octal escapes (blanks, tabs) undone.
std::string UnescapeMountField(const std::string& field);
// The drive type of a mount by its file system type and source device, as
// the mount table gives them; removableDevice tells whether sysfs marks the
// device's disk removable.
UINT DriveTypeOfMount(std::string_view fileSystemType, bool removableDevice);
// The shell's display name of a drive: the native folder's last name, or
// the letter's type name for the root, with the letter and colon in
// parentheses ("Local Disk (Z:)").
std::u16string DriveDisplayName(char16_t letter);
// The type name of a drive type: "Local Disk", "Removable Disk", "Network
// Drive".
std::u16string DriveTypeName(UINT type);
}  // namespace pl
