// What the program asks of the shell about a file it names: its type name
// and its icon, from the desktop's shared database of file types and its icon
// theme. With SHGFI_USEFILEATTRIBUTES the name alone decides (a bare
// extension such as ".html" will do) and nothing on disk is read.
#pragma once

#include "platform/base/system/windef.h"
#include "platform/fs/file_info.h"

constexpr UINT SHGFI_LARGEICON = 0x000000000;
constexpr UINT SHGFI_SMALLICON = 0x000000001;
constexpr UINT SHGFI_OPENICON = 0x000000002;
constexpr UINT SHGFI_SHELLICONSIZE = 0x000000004;
constexpr UINT SHGFI_PIDL = 0x000000008;
constexpr UINT SHGFI_USEFILEATTRIBUTES = 0x000000010;
constexpr UINT SHGFI_ICON = 0x000000100;
constexpr UINT SHGFI_TYPENAME = 0x000000400;

struct SHFILEINFOW {
  HICON hIcon;
  int iIcon;
  DWORD dwAttributes;
  char16_t szDisplayName[260];
  char16_t szTypeName[80];
};

// Non-zero when what was asked was found. SHGFI_TYPENAME fails for a type
// the database does not know; SHGFI_ICON gives the theme's picture of the
// type, else the plain file or folder icon (16 pixels with SHGFI_SMALLICON,
// else 32; an open folder with SHGFI_OPENICON), which the caller frees with DestroyIcon. Item lists are not
// known here.
DWORD_PTR SHGetFileInfoW(LPCWSTR path, DWORD attributes, SHFILEINFOW* info, UINT size, UINT flags);
