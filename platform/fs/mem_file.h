// The framework's file in memory: a growable buffer, or a caller's buffer
// attached for reading and writing in place.
#pragma once

#include <cstddef>

#include "platform/fs/file.h"

class CMemFile : public CFile {
  DECLARE_DYNAMIC(CMemFile)

 public:
  // The buffer grows in steps of nGrowBytes.
  explicit CMemFile(UINT nGrowBytes = 1024);
  CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes = 0);
  ~CMemFile() override;

  // With nGrowBytes 0 the file is the whole buffer and cannot grow; otherwise
  // it starts empty and grows by reallocating the buffer, which must then
  // come from malloc. The caller keeps ownership of an attached buffer.
  void Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes = 0);
  // Hands the buffer (malloc'd) to the caller and leaves the file empty.
  BYTE* Detach();

  ULONGLONG GetPosition() const override;
  ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override;
  void SetLength(ULONGLONG dwNewLen) override;
  ULONGLONG GetLength() const override;
  UINT Read(void* lpBuf, UINT nCount) override;
  void Write(const void* lpBuf, UINT nCount) override;
  void LockRange(ULONGLONG dwPos, ULONGLONG dwCount) override;
  void UnlockRange(ULONGLONG dwPos, ULONGLONG dwCount) override;
  void Flush() override {}
  void Close() override;
  void Abort() override { Close(); }
  CFile* Duplicate() const override;

 protected:
  // Grows the buffer to hold at least dwNewLen bytes; throws
  // CMemoryException when the file cannot grow.
  virtual void GrowFile(size_t dwNewLen);

  size_t m_nGrowBytes;
  size_t m_nPosition;
  size_t m_nBufferSize;
  size_t m_nFileSize;
  BYTE* m_lpBuffer;
  BOOL m_bAutoDelete;
};
