// The shell's special folders, mapped to the XDG folders of the user, and
// the program's own folders. Paths are in Windows form (Z:\home\me\...).
//
//   CSIDL_APPDATA             $XDG_CONFIG_HOME (~/.config)
//   CSIDL_LOCAL_APPDATA       $XDG_DATA_HOME (~/.local/share)
//   CSIDL_INTERNET_CACHE      $XDG_CACHE_HOME (~/.cache)
//   CSIDL_COMMON_APPDATA      the first of $XDG_CONFIG_DIRS (/etc/xdg)
//   CSIDL_PERSONAL            the XDG documents folder (~/Documents)
//   CSIDL_DESKTOP(DIRECTORY)  the XDG desktop folder (~/Desktop)
//   CSIDL_MYPICTURES, _MYMUSIC, _MYVIDEO, _TEMPLATES: the XDG folders
//   CSIDL_PROFILE             $HOME
//   CSIDL_FONTS               $XDG_DATA_HOME/fonts
//   CSIDL_PROGRAM_FILES       the folder holding the program folder
// The XDG user folders come from $XDG_<NAME>_DIR when set, else from
// user-dirs.dirs in $XDG_CONFIG_HOME, else from their usual names in $HOME.
// Folders with no equivalent (favourites, all users' desktop and documents,
// the Windows folders) are not available; the virtual folders (drives,
// network, ...) have an item identifier but no path.
#pragma once

#include <string>

#include "platform/base/system/windef.h"
#include "platform/base/system/winerror.h"

constexpr int CSIDL_DESKTOP = 0x0000;
constexpr int CSIDL_INTERNET = 0x0001;
constexpr int CSIDL_PROGRAMS = 0x0002;
constexpr int CSIDL_CONTROLS = 0x0003;
constexpr int CSIDL_PRINTERS = 0x0004;
constexpr int CSIDL_PERSONAL = 0x0005;
constexpr int CSIDL_FAVORITES = 0x0006;
constexpr int CSIDL_STARTUP = 0x0007;
constexpr int CSIDL_RECENT = 0x0008;
constexpr int CSIDL_SENDTO = 0x0009;
constexpr int CSIDL_BITBUCKET = 0x000a;
constexpr int CSIDL_STARTMENU = 0x000b;
constexpr int CSIDL_MYDOCUMENTS = 0x000c;
constexpr int CSIDL_MYMUSIC = 0x000d;
constexpr int CSIDL_MYVIDEO = 0x000e;
constexpr int CSIDL_DESKTOPDIRECTORY = 0x0010;
constexpr int CSIDL_DRIVES = 0x0011;
constexpr int CSIDL_NETWORK = 0x0012;
constexpr int CSIDL_NETHOOD = 0x0013;
constexpr int CSIDL_FONTS = 0x0014;
constexpr int CSIDL_TEMPLATES = 0x0015;
constexpr int CSIDL_COMMON_STARTMENU = 0x0016;
constexpr int CSIDL_COMMON_PROGRAMS = 0x0017;
constexpr int CSIDL_COMMON_STARTUP = 0x0018;
constexpr int CSIDL_COMMON_DESKTOPDIRECTORY = 0x0019;
constexpr int CSIDL_APPDATA = 0x001a;
constexpr int CSIDL_PRINTHOOD = 0x001b;
constexpr int CSIDL_LOCAL_APPDATA = 0x001c;
constexpr int CSIDL_COMMON_FAVORITES = 0x001f;
constexpr int CSIDL_INTERNET_CACHE = 0x0020;
constexpr int CSIDL_COOKIES = 0x0021;
constexpr int CSIDL_HISTORY = 0x0022;
constexpr int CSIDL_COMMON_APPDATA = 0x0023;
constexpr int CSIDL_WINDOWS = 0x0024;
constexpr int CSIDL_SYSTEM = 0x0025;
constexpr int CSIDL_PROGRAM_FILES = 0x0026;
constexpr int CSIDL_MYPICTURES = 0x0027;
constexpr int CSIDL_PROFILE = 0x0028;
constexpr int CSIDL_PROGRAM_FILES_COMMON = 0x002b;
constexpr int CSIDL_COMMON_TEMPLATES = 0x002d;
constexpr int CSIDL_COMMON_DOCUMENTS = 0x002e;
constexpr int CSIDL_FLAG_DONT_VERIFY = 0x4000;
constexpr int CSIDL_FLAG_CREATE = 0x8000;
constexpr int CSIDL_FLAG_MASK = 0xFF00;

constexpr DWORD SHGFP_TYPE_CURRENT = 0;
constexpr DWORD SHGFP_TYPE_DEFAULT = 1;

struct SHITEMID {
  USHORT cb;  // size including cb itself
  BYTE abID[1];
};
struct ITEMIDLIST {
  SHITEMID mkid;
};
using LPITEMIDLIST = ITEMIDLIST*;
using LPCITEMIDLIST = const ITEMIDLIST*;

// S_OK with the path (no trailing backslash) in pszPath (MAX_PATH units);
// E_FAIL when the folder does not exist (unless CSIDL_FLAG_CREATE makes it
// or CSIDL_FLAG_DONT_VERIFY is given) or has no path here; E_INVALIDARG for
// an unknown id.
HRESULT SHGetFolderPathW(HWND hwnd, int csidl, HANDLE hToken, DWORD dwFlags, LPWSTR pszPath);
BOOL SHGetSpecialFolderPathW(HWND hwndOwner, LPWSTR lpszPath, int csidl, BOOL fCreate);
// The item identifier of a special folder, freed with ILFree.
HRESULT SHGetSpecialFolderLocation(HWND hwndOwner, int csidl, LPITEMIDLIST* ppidl);
BOOL SHGetPathFromIDListW(LPCITEMIDLIST pidl, LPWSTR pszPath);
UINT ILGetSize(LPCITEMIDLIST pidl);
// Byte for byte, as identifiers of the same folder compare.
BOOL ILIsEqual(LPCITEMIDLIST pidl1, LPCITEMIDLIST pidl2);
void ILFree(LPITEMIDLIST pidl);
// The item identifier of a folder or file by its full path (freed with
// ILFree); null for an empty or too long path.
LPITEMIDLIST ILCreateFromPathW(LPCWSTR pszPath);

inline HRESULT SHGetFolderPath(HWND h, int c, HANDLE t, DWORD f, LPTSTR p) { return SHGetFolderPathW(h, c, t, f, p); }
inline BOOL SHGetSpecialFolderPath(HWND h, LPTSTR p, int c, BOOL f) { return SHGetSpecialFolderPathW(h, p, c, f); }
inline BOOL SHGetPathFromIDList(LPCITEMIDLIST i, LPTSTR p) { return SHGetPathFromIDListW(i, p); }

namespace pl {
// The program folder and its configuration folder, with trailing backslashes
// (see platform/fs/program_folder.h for how they are found).
std::u16string GetProgramFolderPath();
std::u16string GetConfigurationFolderPath();
}  // namespace pl
