// What the program learns about a file: Win32 attributes, times and size.
#pragma once

#include <time.h>

#include <string>
#include <string_view>

#include "platform/base/system/windef.h"

constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x00000001;
constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x00000002;
constexpr DWORD FILE_ATTRIBUTE_SYSTEM = 0x00000004;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x00000010;
constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x00000020;
constexpr DWORD FILE_ATTRIBUTE_DEVICE = 0x00000040;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x00000080;
constexpr DWORD FILE_ATTRIBUTE_TEMPORARY = 0x00000100;
constexpr DWORD FILE_ATTRIBUTE_REPARSE_POINT = 0x00000400;
constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;

namespace pl {

// FILETIME counts 100 ns since 1601-01-01 UTC.
FILETIME FileTimeFromTimespec(const timespec& time);
timespec TimespecFromFileTime(const FILETIME& time);
inline ULONGLONG FileTimeValue(const FILETIME& t) {
  return (static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
}

struct NativeFileInfo {
  DWORD attributes = 0;
  FILETIME creation = {};
  FILETIME lastAccess = {};
  FILETIME lastWrite = {};
  ULONGLONG size = 0;
};

// Attributes follow the program's rules: a directory; read-only when the
// owner write bit is missing; hidden when the name starts with "."; a
// symbolic link carries FILE_ATTRIBUTE_REPARSE_POINT and, when
// `listing` is set, never the directory bit, so that a walk over a listing
// does not descend through a link. Regular files carry the archive bit.
// `name` is the entry's native name. Returns 0 or the errno of the failure.
int ReadNativeFileInfo(const std::string& native, std::string_view name, bool listing, NativeFileInfo& info);

}  // namespace pl
