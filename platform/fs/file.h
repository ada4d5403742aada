// The framework's file class over a native file descriptor, taking
// Windows-form paths. It is the byte stream archives read and write.
#pragma once

#include <memory>

#include "platform/base/objects/byte_stream.h"
#include "platform/base/objects/cobject.h"
#include "platform/base/strings/cstring.h"
#include "platform/fs/file_exception.h"
#include "platform/fs/file_handle.h"
#include "platform/fs/file_status.h"

class CFile : public CObject, public pl::ByteStream {
  DECLARE_DYNAMIC(CFile)

 public:
  enum OpenFlags : UINT {
    modeRead = 0x0000,
    modeWrite = 0x0001,
    modeReadWrite = 0x0002,
    shareCompat = 0x0000,
    shareExclusive = 0x0010,
    shareDenyWrite = 0x0020,
    shareDenyRead = 0x0030,
    shareDenyNone = 0x0040,
    modeNoInherit = 0x0080,
    modeCreate = 0x1000,
    modeNoTruncate = 0x2000,
    typeText = 0x4000,
    typeBinary = 0x8000,
    osNoBuffer = 0x10000,
    osWriteThrough = 0x20000,
    osRandomAccess = 0x40000,
    osSequentialScan = 0x80000,
  };
  enum Attribute : BYTE {
    normal = 0x00,
    readOnly = 0x01,
    hidden = 0x02,
    system = 0x04,
    volume = 0x08,
    directory = 0x10,
    archive = 0x20,
  };
  enum SeekPosition : UINT { begin = 0x0, current = 0x1, end = 0x2 };

  static const HANDLE hFileNull;

  CFile();
  // Attaches to an open file handle, which this object will not close.
  explicit CFile(HANDLE hFile);
  // Opens or throws CFileException.
  CFile(LPCTSTR lpszFileName, UINT nOpenFlags);
  ~CFile() override;

  operator HANDLE() const { return m_hFile; }

  // Share modes are accepted and not enforced; typeText is ignored as the
  // framework does. FALSE on failure, with *pError filled when given.
  virtual BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr);
  virtual CFile* Duplicate() const;

  virtual ULONGLONG GetPosition() const;
  ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override;
  ULONGLONG SeekToEnd() { return Seek(0, end); }
  void SeekToBegin() { Seek(0, begin); }
  virtual void SetLength(ULONGLONG dwNewLen);
  ULONGLONG GetLength() const override;

  UINT Read(void* lpBuf, UINT nCount) override;
  void Write(const void* lpBuf, UINT nCount) override;

  virtual void LockRange(ULONGLONG dwPos, ULONGLONG dwCount);
  virtual void UnlockRange(ULONGLONG dwPos, ULONGLONG dwCount);

  virtual void Flush();
  virtual void Close();
  // Closes without throwing.
  virtual void Abort();

  virtual CString GetFileName() const;
  virtual CString GetFileTitle() const;
  CString GetFilePath() const override;
  virtual void SetFilePath(LPCTSTR lpszNewName);

  BOOL GetStatus(CFileStatus& rStatus) const;
  static BOOL GetStatus(LPCTSTR lpszFileName, CFileStatus& rStatus);
  // Sets the times and the read-only attribute; throws on failure.
  static void SetStatus(LPCTSTR lpszFileName, const CFileStatus& status);
  // Throw CFileException on failure.
  static void Rename(LPCTSTR lpszOldName, LPCTSTR lpszNewName);
  static void Remove(LPCTSTR lpszFileName);

  HANDLE m_hFile;
  BOOL m_bCloseOnDelete;
  CString m_strFileName;

 protected:
  // The open descriptor behind m_hFile; throws when there is none.
  int Descriptor() const;
  [[noreturn]] void ThrowLastErrno() const;

 private:
  // Closes the handle; the errno of a failed close, or 0.
  int CloseHandleNow();

  mutable HANDLE cachedHandle_ = nullptr;
  mutable std::shared_ptr<pl::FileObject> cachedFile_;
};
