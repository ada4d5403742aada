// A text file whose encoding is found from its content: byte-order mark,
// declarations, content sniffing and the system's detection; it writes and
// skips byte-order marks and reads the whole file as one wide text.
#pragma once

#include "foundation/files/orvn_file.h"

class TLFile : public COrvnFile {
  DECLARE_DYNAMIC(TLFile)

 public:
  // Code-page states.
  static constexpr int kNotDetermined = 0;
  static constexpr int kDetermining = 1;
  static constexpr int kFixed = 2;

  explicit TLFile(int codePage);
  TLFile(LPCTSTR path, UINT openFlags, int codePage);
  TLFile(const CFile& other, int codePage);

  // Determines the code page first (default encoding when undecided),
  // skips a mark at the start, then decodes.
  UINT Read(void* buffer, UINT byteCapacity) override;
  // The same, undecided files read in the user-interface code page.
  UINT ReadWithUIFallback(void* buffer, UINT byteCapacity);

  // The whole file decoded into text, mark skipped; the position is left at
  // the start. Returns the characters read.
  virtual int ReadText(CString& text, BOOL uiFallback);
  // Bytes at the position (or the start), the position kept.
  virtual UINT Peek(void* buffer, UINT count);
  virtual UINT PeekStart(void* buffer, UINT count);
  virtual BOOL ReadXmlDeclaration(CString& declaration);
  // The declaration that opens the file, within its first capacity bytes;
  // returns its length, 0 when there is none.
  virtual int ReadXmlDeclaration(char16_t* buffer, int capacity);
  virtual BOOL HasXmlDeclaration();
  virtual BOOL SetCodePageByXmlDeclaration();
  virtual BOOL SetCodePageByContent();
  virtual BOOL SetCodePageBySystemDetection();
  virtual BOOL SetCodePageByBOM();
  virtual int DetermineCodePage(const BYTE* bytes, int count, BOOL uiFallback);
  // Fixes the code page a detection of the file's bytes found as
  // DetermineCodePage does (not found: the default encoding).
  int TakeDetectedCodePage(bool found, int codePage);
  virtual int DetectCodePage(BOOL uiFallback);
  // Fixes the code page: no determination runs again.
  virtual void SetCodePage(int codePage);
  virtual BOOL HasBOM();
  // Fixes the code page and writes its mark (the Unicode code pages have
  // one; others nothing).
  virtual void WriteBOM();
  // At the start of the file only: moves past a mark.
  virtual void SkipBOM();

  int CodePageState() const { return state_; }

 private:
  // The whole file from its start, position kept; files under 128 bytes
  // use the small area.
  class WholeFile;
  bool StartsWithBOM(int* codePage);

  int state_ = kNotDetermined;
};

// Whole text files in one call; a file error gives 0 and an empty text and
// leaves codePage and hasBOM as they were.
int ReadTextFileEx(LPCTSTR path, CString& text, int& codePage, bool& hasBOM);
int ReadTextFile(LPCTSTR path, CString& text);
int ReadTextFileWithCodePage(LPCTSTR path, CString& text, int& codePage);

// The code page of a file's bytes; with uiFallback an undecided file is in
// the user-interface code page.
bool DetectCodePageOfBytes(const BYTE* bytes, int count, int& codePage, bool uiFallback);
// The mark of a Unicode code page (NUL-ended when room is left); returns its
// length, 0 for other code pages.
int MakeBOMBytes(BYTE* buffer, int size, int codePage);
// The length of the mark four bytes begin with and its code page; 0 (code
// page untouched) when none.
int MatchBOMBytes(const BYTE* fourBytes, int& codePage);
