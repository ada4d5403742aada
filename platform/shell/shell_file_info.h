// What the program asks of the shell about a file it names: its type name,
// by the name alone (SHGFI_TYPENAME | SHGFI_USEFILEATTRIBUTES), from the
// desktop's shared database of file types. Nothing on disk is read.
#pragma once

#include "platform/base/system/windef.h"
#include "platform/fs/file_info.h"

constexpr UINT SHGFI_USEFILEATTRIBUTES = 0x000000010;
constexpr UINT SHGFI_TYPENAME = 0x000000400;

struct SHFILEINFOW {
  HICON hIcon;
  int iIcon;
  DWORD dwAttributes;
  char16_t szDisplayName[260];
  char16_t szTypeName[80];
};

// Non-zero when the type name was found; 0 for a type the database does
// not know, or flags other than the two above.
DWORD_PTR SHGetFileInfoW(LPCWSTR path, DWORD attributes, SHFILEINFOW* info, UINT size, UINT flags);
