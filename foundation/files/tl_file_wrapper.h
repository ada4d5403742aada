// Text operations on any framework file: a TLFile (or a subclass) directly,
// a memory file as UTF-16 little-endian text (code page 1200, no mark), any
// other file through a TLFile of code page 65001 on its handle.
#pragma once

#include "foundation/files/tl_file.h"
#include "foundation/memory/ref_counted.h"
#include "platform/base/objects/archive.h"
#include "platform/base/strings/cstring.h"
#include "platform/fs/file.h"

class TLFileWrapperData : public RefCounted {
 public:
  TLFileWrapperData(CFile* file, bool ownsFile, bool isTLFile)
      : file_(file), ownsFile_(ownsFile), isTLFile_(isTLFile) {}
  ~TLFileWrapperData() override;

  CFile* File() const { return file_; }
  bool IsTLFile() const { return isTLFile_; }
  TLFile* AsTLFile() const { return isTLFile_ ? static_cast<TLFile*>(file_) : nullptr; }

 private:
  CFile* file_;
  bool ownsFile_;
  bool isTLFile_;
};

class TLFileWrapper {
 public:
  explicit TLFileWrapper(CFile* file);
  // The archive's file; uiFallback makes Read fall back to the
  // user-interface code page for undecided files.
  TLFileWrapper(const CArchive& archive, int uiFallback);
  virtual ~TLFileWrapper() = default;

  virtual ULONGLONG GetPosition() const;
  virtual CString GetFileName() const;
  virtual CString GetFileTitle() const;
  virtual CString GetFilePath() const;
  virtual void SetFilePath(LPCTSTR path);
  virtual BOOL Open(LPCTSTR path, UINT openFlags, CFileException* error);
  virtual void SeekToBegin();
  virtual ULONGLONG Seek(LONGLONG offset, UINT from);
  virtual void SetLength(ULONGLONG length);
  // Decoded wide characters from a text file; raw bytes from a memory file.
  virtual UINT Read(void* buffer, UINT byteCapacity);
  virtual UINT ReadRaw(void* buffer, UINT count);
  // Wide characters, encoded, to a text file; bytes to a memory file.
  virtual void Write(const void* data, UINT count);
  virtual void WriteRaw(const void* bytes, UINT count);
  virtual void LockRange(DWORD position, DWORD count);
  virtual void UnlockRange(DWORD position, DWORD count);
  virtual void Abort();
  virtual void Flush();
  virtual void Close();
  virtual int ReadText(CString& text);
  virtual UINT Peek(void* buffer, UINT count);
  virtual UINT PeekStart(void* buffer, UINT count);
  virtual BOOL ReadXmlDeclaration(CString& declaration);
  virtual int ReadXmlDeclaration(char16_t* buffer, int capacity);
  virtual BOOL HasXmlDeclaration();
  virtual BOOL SetCodePageByXmlDeclaration();
  virtual BOOL SetCodePageByContent();
  virtual BOOL SetCodePageBySystemDetection();
  virtual BOOL SetCodePageByBOM();
  virtual int GetCodePage();
  virtual void SetCodePage(int codePage);
  virtual BOOL HasBOM();
  virtual void WriteBOM();
  virtual void SkipBOM();

  // The attached file: the TLFile made for a plain file.
  CFile* GetFile() const { return data_ ? data_->File() : nullptr; }
  void Attach(CFile* file);

 private:
  SmartPointer<TLFileWrapperData> data_;
  int uiFallback_ = 0;
};

// The TLFile operations on any framework file.
UINT PeekFile(CFile* file, void* buffer, UINT count);
UINT PeekFileStart(CFile* file, void* buffer, UINT count);
int ReadFileXmlDeclaration(CFile* file, char16_t* buffer, int capacity);
BOOL ReadFileXmlDeclaration(CFile* file, CString& declaration);
BOOL FileHasXmlDeclaration(CFile* file);
// These four set codePage only when they succeed.
BOOL CodePageOfFileXmlDeclaration(CFile* file, int& codePage);
BOOL CodePageOfFileContent(CFile* file, int& codePage);
BOOL CodePageOfFileSystemDetection(CFile* file, int& codePage);
BOOL DetectFileCodePage(CFile* file, int& codePage);
// At the file's position (a TLFile's at its start only).
void SkipFileBOM(CFile* file);
// A memory file's text up to its first NUL, returning its bytes; a text
// file's whole text, returning its characters.
int ReadFileText(CFile* file, CString& text);
