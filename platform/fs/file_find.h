// Folder listings: FindFirstFile/FindNextFile/FindClose and CFileFind.
// Entries come in the order of a case-insensitive name sort, with "." and
// ".." first as Windows gives them (not in a drive root). Masks use * and ?
// and compare ignoring case ("*.*" matches every name, a mask ending in "."
// matches names without an extension). A symbolic link to a folder is listed
// with FILE_ATTRIBUTE_REPARSE_POINT and without the directory bit, so that
// recursive walks built on listings never follow it.
#pragma once

#include "platform/base/objects/cobject.h"
#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"
#include "platform/base/time/datetime.h"
#include "platform/fs/file_info.h"

struct WIN32_FIND_DATAW {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwReserved0;
  DWORD dwReserved1;
  WCHAR cFileName[MAX_PATH];
  WCHAR cAlternateFileName[14];
};
using WIN32_FIND_DATA = WIN32_FIND_DATAW;
using LPWIN32_FIND_DATAW = WIN32_FIND_DATAW*;
using LPWIN32_FIND_DATA = WIN32_FIND_DATAW*;

// INVALID_HANDLE_VALUE with ERROR_FILE_NOT_FOUND when nothing matches,
// ERROR_PATH_NOT_FOUND when the folder is missing.
HANDLE FindFirstFileW(LPCWSTR lpFileName, LPWIN32_FIND_DATAW lpFindFileData);
// FALSE with ERROR_NO_MORE_FILES after the last entry.
BOOL FindNextFileW(HANDLE hFindFile, LPWIN32_FIND_DATAW lpFindFileData);
BOOL FindClose(HANDLE hFindFile);
inline HANDLE FindFirstFile(LPCTSTR p, LPWIN32_FIND_DATA d) { return FindFirstFileW(p, d); }
inline BOOL FindNextFile(HANDLE h, LPWIN32_FIND_DATA d) { return FindNextFileW(h, d); }

namespace pl {
// Whether a name matches a listing mask, by the rules above.
bool MatchesFileMask(std::u16string_view name, std::u16string_view mask);
}  // namespace pl

// The framework's listing object: FindFile starts a listing, and each
// FindNextFile moves to the next entry, answering FALSE when the entry it
// moved to is the last one (which is still valid to read).
class CFileFind : public CObject {
  DECLARE_DYNAMIC(CFileFind)

 public:
  CFileFind();
  ~CFileFind() override;

  virtual BOOL FindFile(LPCTSTR pstrName = nullptr, DWORD dwUnused = 0);
  virtual BOOL FindNextFile();
  void Close();

  ULONGLONG GetLength() const;
  virtual CString GetFileName() const;
  virtual CString GetFilePath() const;
  virtual CString GetFileTitle() const;
  virtual CString GetFileURL() const;
  virtual CString GetRoot() const;

  virtual BOOL GetLastWriteTime(FILETIME* pTimeStamp) const;
  virtual BOOL GetLastAccessTime(FILETIME* pTimeStamp) const;
  virtual BOOL GetCreationTime(FILETIME* pTimeStamp) const;
  virtual BOOL GetLastWriteTime(CTime& refTime) const;
  virtual BOOL GetLastAccessTime(CTime& refTime) const;
  virtual BOOL GetCreationTime(CTime& refTime) const;

  virtual BOOL MatchesMask(DWORD dwMask) const;
  virtual BOOL IsDots() const;
  BOOL IsReadOnly() const { return MatchesMask(FILE_ATTRIBUTE_READONLY); }
  BOOL IsDirectory() const { return MatchesMask(FILE_ATTRIBUTE_DIRECTORY); }
  BOOL IsCompressed() const { return MatchesMask(0x800); }
  BOOL IsSystem() const { return MatchesMask(FILE_ATTRIBUTE_SYSTEM); }
  BOOL IsHidden() const { return MatchesMask(FILE_ATTRIBUTE_HIDDEN); }
  BOOL IsTemporary() const { return MatchesMask(FILE_ATTRIBUTE_TEMPORARY); }
  BOOL IsNormal() const { return MatchesMask(FILE_ATTRIBUTE_NORMAL); }
  BOOL IsArchived() const { return MatchesMask(FILE_ATTRIBUTE_ARCHIVE); }

 protected:
  WIN32_FIND_DATAW* m_pFoundInfo;
  WIN32_FIND_DATAW* m_pNextInfo;
  HANDLE m_hContext;
  CString m_strRoot;
  TCHAR m_chDirSeparator;

 private:
  const WIN32_FIND_DATAW& Found() const;
};
