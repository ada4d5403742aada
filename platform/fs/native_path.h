// The one place where Windows-form paths meet POSIX paths: the drive table.
//
// Drive Z: is the POSIX root (Z:\home\me is /home/me). Further letters come
// from $QUILLORY_DRIVE_<letter> (an absolute folder) or MapDrive; tests map
// C: to a temporary folder. Folders can be mounted into the Windows name
// space, which is how UNC shares are reached ($QUILLORY_UNC_MOUNTS holds
// "\\server\share=/native/folder" entries separated by ';'); a UNC path with
// no mount is "network path not found". The longest mount or drive wins in
// both directions.
//
// Lookups are exact first, then case-insensitive per component, as a Windows
// file system behaves; a name being created is never looked up that way.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/base/system/windef.h"
#include "platform/fs/win_path.h"

namespace pl {

// Maps a drive letter to an absolute native folder; an empty (or relative)
// folder unmaps it.
void MapDrive(char16_t letter, std::string_view nativeRoot);
// The native folder of each mapped drive letter, in letter order (Z: is
// always there).
std::vector<std::pair<char16_t, std::string>> MappedDrives();
// Whether any folder is mounted at a UNC share.
bool HasShareMounts();
// Mounts a native folder at a Windows-form folder path (a UNC share root or
// any folder); an empty native folder removes the mount.
void MountFolder(std::u16string_view windowsFolder, std::string_view nativeFolder);

enum class PathLookup {
  kExisting,  // every component is looked up (exact, then ignoring case)
  kCreate,    // the parent folders are looked up; the last name stays as given
  kLexical,   // no file system access
};

// The full Windows form of a path the program gives: Windows paths relative
// to the current folder, UNC paths, and POSIX paths (a leading "/").
DWORD GetFullPath(std::u16string_view text, WinPath& out, bool wildcardsInLast = false);

// The native path of a full path. Errors: ERROR_BAD_NETPATH for an unmounted
// share, ERROR_PATH_NOT_FOUND for an unmapped drive.
DWORD ToNative(const WinPath& path, PathLookup lookup, std::string& native);
// GetFullPath and ToNative in one.
DWORD ToNative(std::u16string_view text, PathLookup lookup, std::string& native);

// The Windows form of an absolute native path (no trailing separator).
std::u16string FromNative(std::string_view native);

// POSIX form for showing a path to the user.
std::u16string ToDisplayPath(std::u16string_view text);

// The process's current folder, in Windows form. Setting it also changes the
// native one, so that child processes start there.
WinPath GetCurrentFolder();
DWORD SetCurrentFolder(std::u16string_view text);

}  // namespace pl
