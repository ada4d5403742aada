// The framework's line-oriented file. In text mode (the default) lines are
// UTF-8 on disk, a line break reads as "\n" whether written CR LF or LF, and
// "\n" is written as CR LF; in binary mode (typeBinary) text is UTF-16LE
// code units and nothing is translated.
#pragma once

#include <vector>

#include "platform/fs/file.h"

class CStdioFile : public CFile {
  DECLARE_DYNAMIC(CStdioFile)

 public:
  CStdioFile() = default;
  // Opens or throws CFileException.
  CStdioFile(LPCTSTR lpszFileName, UINT nOpenFlags);

  BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr) override;

  // Writes the text as it is (no line break is added).
  virtual void WriteString(LPCTSTR lpsz);
  // Reads up to nMax - 1 characters, stopping after a "\n" (which is kept);
  // null at the end of the file.
  virtual LPTSTR ReadString(LPTSTR lpsz, UINT nMax);
  // Reads one line without its "\n"; FALSE at the end of the file.
  virtual BOOL ReadString(CString& rString);

  UINT Read(void* lpBuf, UINT nCount) override;
  void Write(const void* lpBuf, UINT nCount) override;
  ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override;
  ULONGLONG GetPosition() const override;
  void SetLength(ULONGLONG dwNewLen) override;
  void Flush() override;
  void Close() override;
  void Abort() override;
  CFile* Duplicate() const override;

 private:
  // Next byte of the file as read (-1 at the end), after text translation.
  int NextByte();
  int PeekRawByte();
  // Gives unread buffered bytes back to the file before a write or seek.
  void DropBuffer();

  bool text_ = true;
  std::vector<char> buffer_;
  size_t next_ = 0;
};
