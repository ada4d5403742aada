// The byte streams an archive reads and writes. The framework's file classes
// implement this interface (their Read/Write/Seek/GetLength have these
// signatures), so an archive takes a file or any other stream.
#pragma once

#include <vector>

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

namespace pl {

class ByteStream {
 public:
  enum SeekPosition : UINT { begin = 0x0, current = 0x1, end = 0x2 };

  virtual ~ByteStream() = default;

  // Returns the bytes read: fewer than asked only at the end of the stream.
  virtual UINT Read(void* lpBuf, UINT nCount) = 0;
  // Writes everything or throws a framework exception.
  virtual void Write(const void* lpBuf, UINT nCount) = 0;
  // Returns the new position; seeking before the start throws.
  virtual ULONGLONG Seek(LONGLONG lOff, UINT nFrom) = 0;
  virtual ULONGLONG GetLength() const = 0;
  // The name shown in error messages; empty when the stream has none.
  virtual CString GetFilePath() const { return CString(); }
};

// Bytes in memory; writing past the end extends the stream (a gap left by a
// seek reads as zeros).
class MemoryByteStream : public ByteStream {
 public:
  MemoryByteStream() = default;
  explicit MemoryByteStream(std::vector<BYTE> bytes) : bytes_(std::move(bytes)) {}

  UINT Read(void* lpBuf, UINT nCount) override;
  void Write(const void* lpBuf, UINT nCount) override;
  ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override;
  ULONGLONG GetLength() const override { return bytes_.size(); }

  const std::vector<BYTE>& Bytes() const { return bytes_; }
  ULONGLONG GetPosition() const { return position_; }

 private:
  std::vector<BYTE> bytes_;
  size_t position_ = 0;
};

// A file by POSIX path (the file layer's CFile supersedes it for Windows-form
// paths). I/O failures throw CArchiveException::genericException naming the file.
class FileByteStream : public ByteStream {
 public:
  enum OpenMode { modeRead, modeCreate, modeReadWrite };

  FileByteStream() = default;
  ~FileByteStream() override;
  FileByteStream(const FileByteStream&) = delete;
  FileByteStream& operator=(const FileByteStream&) = delete;

  // modeCreate creates or truncates. FALSE with the last error set on failure.
  BOOL Open(LPCTSTR lpszPath, OpenMode mode);
  void Close();
  BOOL IsOpen() const { return fd_ >= 0; }

  UINT Read(void* lpBuf, UINT nCount) override;
  void Write(const void* lpBuf, UINT nCount) override;
  ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override;
  ULONGLONG GetLength() const override;
  CString GetFilePath() const override { return path_; }

 private:
  [[noreturn]] void Fail() const;

  int fd_ = -1;
  CString path_;
};

}  // namespace pl
