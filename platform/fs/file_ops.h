// The Win32 file-system calls the program makes, on Windows-form paths.
// Failures answer FALSE (or 0, INVALID_FILE_ATTRIBUTES) and set the last
// error to the Win32 number.
#pragma once

#include "platform/base/system/windef.h"
#include "platform/base/threads/handles.h"
#include "platform/fs/file_info.h"

constexpr DWORD MOVEFILE_REPLACE_EXISTING = 0x00000001;
constexpr DWORD MOVEFILE_COPY_ALLOWED = 0x00000002;
constexpr DWORD MOVEFILE_WRITE_THROUGH = 0x00000008;

DWORD GetFileAttributesW(LPCWSTR lpFileName);
// Only the read-only attribute reaches the file system (as the owner write
// bit, and never on folders, where it would stop files being made);
// hidden is a leading "." in the name and cannot be set.
BOOL SetFileAttributesW(LPCWSTR lpFileName, DWORD dwFileAttributes);

// Copies contents, the read-only state and the last-write time. The source
// may be a link (its target is copied); an existing link at the destination
// is replaced, never written through.
BOOL CopyFileW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName, BOOL bFailIfExists);
// A link itself made anew beside another name, with the same target text;
// an existing entry at the new name is never replaced
// (ERROR_ALREADY_EXISTS), a source that is no link is refused
// (ERROR_INVALID_PARAMETER).
BOOL CopyLinkW(LPCWSTR lpExistingLink, LPCWSTR lpNewLink);
BOOL MoveFileW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName);
BOOL MoveFileExW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName, DWORD dwFlags);
// A read-only file is refused (ERROR_ACCESS_DENIED); a link is removed
// itself, never its target.
BOOL DeleteFileW(LPCWSTR lpFileName);
BOOL CreateDirectoryW(LPCWSTR lpPathName, LPSECURITY_ATTRIBUTES lpSecurityAttributes);
// A link to a folder is removed itself, never the folder's contents.
BOOL RemoveDirectoryW(LPCWSTR lpPathName);

// The buffer calls answer the length copied (without the terminator), or
// the size needed (with it) when the buffer is too small.
DWORD GetTempPathW(DWORD nBufferLength, LPWSTR lpBuffer);
// With uUnique 0 the name is made unique by creating the file exclusively;
// otherwise the name is only formed. lpTempFileName holds MAX_PATH units.
UINT GetTempFileNameW(LPCWSTR lpPathName, LPCWSTR lpPrefixString, UINT uUnique, LPWSTR lpTempFileName);
DWORD GetFullPathNameW(LPCWSTR lpFileName, DWORD nBufferLength, LPWSTR lpBuffer, LPWSTR* lpFilePart);
DWORD GetCurrentDirectoryW(DWORD nBufferLength, LPWSTR lpBuffer);
BOOL SetCurrentDirectoryW(LPCWSTR lpPathName);
// The executable's path in the program folder (see program_folder.h), or a
// loaded library's path; the path is cut to nSize - 1 units, with
// ERROR_INSUFFICIENT_BUFFER, when the buffer is too small.
DWORD GetModuleFileNameW(HMODULE hModule, LPWSTR lpFilename, DWORD nSize);

// Times of an open file handle (from CFile and the C-runtime calls). The
// creation time cannot be set and is left alone.
BOOL GetFileTime(HANDLE hFile, FILETIME* lpCreationTime, FILETIME* lpLastAccessTime, FILETIME* lpLastWriteTime);
BOOL SetFileTime(HANDLE hFile, const FILETIME* lpCreationTime, const FILETIME* lpLastAccessTime,
                 const FILETIME* lpLastWriteTime);

inline DWORD GetFileAttributes(LPCTSTR p) { return GetFileAttributesW(p); }
inline BOOL SetFileAttributes(LPCTSTR p, DWORD a) { return SetFileAttributesW(p, a); }
inline BOOL CopyFile(LPCTSTR a, LPCTSTR b, BOOL f) { return CopyFileW(a, b, f); }
inline BOOL MoveFile(LPCTSTR a, LPCTSTR b) { return MoveFileW(a, b); }
inline BOOL MoveFileEx(LPCTSTR a, LPCTSTR b, DWORD f) { return MoveFileExW(a, b, f); }
inline BOOL DeleteFile(LPCTSTR p) { return DeleteFileW(p); }
inline BOOL CreateDirectory(LPCTSTR p, LPSECURITY_ATTRIBUTES s) { return CreateDirectoryW(p, s); }
inline BOOL RemoveDirectory(LPCTSTR p) { return RemoveDirectoryW(p); }
inline DWORD GetTempPath(DWORD n, LPTSTR b) { return GetTempPathW(n, b); }
inline UINT GetTempFileName(LPCTSTR p, LPCTSTR x, UINT u, LPTSTR o) { return GetTempFileNameW(p, x, u, o); }
inline DWORD GetFullPathName(LPCTSTR p, DWORD n, LPTSTR b, LPTSTR* f) { return GetFullPathNameW(p, n, b, f); }
inline DWORD GetCurrentDirectory(DWORD n, LPTSTR b) { return GetCurrentDirectoryW(n, b); }
inline BOOL SetCurrentDirectory(LPCTSTR p) { return SetCurrentDirectoryW(p); }
inline DWORD GetModuleFileName(HMODULE m, LPTSTR b, DWORD n) { return GetModuleFileNameW(m, b, n); }
