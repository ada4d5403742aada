/*
 * Reads text files whose code page may have to be found out first. While state_ is kNotDetermined,
 * the first read detects the code page from the whole content; SetCodePage fixes it instead, and
 * after either one detection just returns the known value. The probes look at the start or the
 * whole of the file through PeekStart, which puts the position back, so they can be called between
 * reads. Read steps over a byte order mark and leaves decoding to the base class, while ReadText
 * decodes the file in one piece.
 */
#include "foundation/files/tl_file.h"

#include <climits>
#include <cstring>
#include <memory>

#include "foundation/encodings/code_pages.h"
#include "foundation/encodings/encoding_detection.h"
#include "foundation/encodings/encoding_table.h"
#include "foundation/encodings/text_conversion.h"
#include "platform/text/multibyte.h"

IMPLEMENT_DYNAMIC(TLFile, COrvnFile)

class TLFile::WholeFile {
 public:
  // Loads the whole file with a zero byte behind it and leaves the file position as it was.
  explicit WholeFile(TLFile& file) {
    const ULONGLONG length = file.GetLength();
    // One text holds at most INT_MAX - 1 characters.
    if (length >= static_cast<ULONGLONG>(INT_MAX)) {
      AfxThrowFileException(CFileException::genericException, ERROR_NOT_ENOUGH_MEMORY, file.GetFilePath());
    }
    const int count = static_cast<int>(length);
    // One byte is needed for the closing zero: 127 bytes still fit into small_, 128 go to the
    // heap.
    if (count >= static_cast<int>(sizeof(small_))) {
      heap_.reset(new BYTE[static_cast<size_t>(count) + 1]);
      data_ = heap_.get();
    }
    // Counts what was really read, which can be less than the length asked for.
    count_ = static_cast<int>(file.PeekStart(data_, static_cast<UINT>(count)));
    data_[count_] = 0;
  }
  const BYTE* Bytes() const { return data_; }
  int Count() const { return count_; }

 private:
  BYTE small_[128];
  std::unique_ptr<BYTE[]> heap_;
  // May point into this very object, so a WholeFile has to stay where it was built.
  BYTE* data_ = small_;
  int count_ = 0;
};

TLFile::TLFile(int codePage) : COrvnFile(codePage) {}

TLFile::TLFile(LPCTSTR path, UINT openFlags, int codePage) : COrvnFile(path, openFlags, codePage) {}

TLFile::TLFile(const CFile& other, int codePage) : COrvnFile(other, codePage) {}

UINT TLFile::Read(void* buffer, UINT byteCapacity) {
  if (state_ == kNotDetermined) DetectCodePage(FALSE);
  // Has an effect only at position 0, so later reads go on where the last one stopped.
  SkipBOM();
  return COrvnFile::Read(buffer, byteCapacity);
}

// Differs from Read only in detection: content that gives no answer is taken to be in the UI code
// page.
UINT TLFile::ReadWithUIFallback(void* buffer, UINT byteCapacity) {
  if (state_ == kNotDetermined) DetectCodePage(TRUE);
  SkipBOM();
  return COrvnFile::Read(buffer, byteCapacity);
}

int TLFile::ReadText(CString& text, BOOL uiFallback) {
  // Through the virtual detection, so that a file type that remembers its
  // code page is asked before the bytes are guessed at.
  const int codePage = DetectCodePage(uiFallback);
  // WholeFile returns to the position it found, so the file is left at its start whatever the
  // position was before.
  SeekToBegin();
  const WholeFile file(*this);
  // The mark is cut off before decoding so that it does not turn up as a character in text, even
  // when the code page was fixed beforehand.
  const int mark = ByteOrderMarkLength(file.Bytes(), file.Count());
  return DecodeToString(codePage, file.Bytes() + mark, file.Count() - mark, text);
}

UINT TLFile::Peek(void* buffer, UINT count) {
  const ULONGLONG position = GetPosition();
  const UINT got = ReadRaw(buffer, count);
  Seek(static_cast<LONGLONG>(position), CFile::begin);
  return got;
}

UINT TLFile::PeekStart(void* buffer, UINT count) {
  const ULONGLONG position = GetPosition();
  SeekToBegin();
  const UINT got = ReadRaw(buffer, count);
  Seek(static_cast<LONGLONG>(position), CFile::begin);
  return got;
}

int TLFile::ReadXmlDeclaration(char16_t* buffer, int capacity) {
  if (!buffer || capacity <= 0) return 0;
  std::unique_ptr<BYTE[]> bytes(new BYTE[static_cast<size_t>(capacity)]);
  const int got = static_cast<int>(PeekStart(bytes.get(), static_cast<UINT>(capacity)));
  // Keeps a place for the closing zero: with a capacity of 256, reading 100 bytes gives 100,
  // reading 256 gives 255.
  const int end = got < capacity ? got : capacity - 1;
  bytes[static_cast<size_t>(end)] = 0;
  return CopyXmlDeclarationAfterBOM(bytes.get(), end, buffer, capacity);
}

BOOL TLFile::ReadXmlDeclaration(CString& declaration) {
  char16_t buffer[256];
  const int length = ReadXmlDeclaration(buffer, 256);
  declaration = CString(buffer, length);
  return length > 0;
}

BOOL TLFile::HasXmlDeclaration() {
  char16_t buffer[256];
  return ReadXmlDeclaration(buffer, 256) > 0;
}

// Like the other SetCodePageBy methods, leaves the code page and state_ alone when it returns
// FALSE.
BOOL TLFile::SetCodePageByXmlDeclaration() {
  CString declaration;
  if (!ReadXmlDeclaration(declaration)) return FALSE;
  int codePage = -1;
  if (!CharsetNameToCodePage(declaration, declaration.GetLength(), codePage)) return FALSE;
  SetCodePage(codePage);
  return TRUE;
}

BOOL TLFile::SetCodePageByContent() {
  const WholeFile file(*this);
  int codePage = -1;
  // Success with a code page of -1 counts as no result too.
  if (!RunEncodingDetectors(file.Bytes(), file.Count(), codePage, static_cast<int>(GetACP()), true) || codePage == -1)
    return FALSE;
  SetCodePage(codePage);
  return TRUE;
}

BOOL TLFile::SetCodePageBySystemDetection() {
  const WholeFile file(*this);
  int codePage = -1;
  if (!GuessCodePageFromContent(file.Bytes(), file.Count(), codePage)) return FALSE;
  SetCodePage(codePage);
  return TRUE;
}

bool TLFile::StartsWithBOM(int* codePage) {
  BYTE start[10];
  int found = -1;
  // A file shorter than 10 bytes is reported as having no mark.
  if (PeekStart(start, 10) != 10 || !SniffByteOrderMark(start, 10, found)) return false;
  if (codePage) *codePage = found;
  return true;
}

BOOL TLFile::SetCodePageByBOM() {
  int codePage = -1;
  if (!StartsWithBOM(&codePage)) return FALSE;
  SetCodePage(codePage);
  return TRUE;
}

BOOL TLFile::HasBOM() { return StartsWithBOM(nullptr) ? TRUE : FALSE; }

int TLFile::DetermineCodePage(const BYTE* bytes, int count, BOOL uiFallback) {
  if (state_ != kNotDetermined) return GetCodePage();
  // Set before detecting, so that a nested request returns the current code page and does not
  // start a second detection.
  state_ = kDetermining;
  int codePage = -1;
  const bool found = DetectCodePageOfBytes(bytes, count, codePage, uiFallback != FALSE);
  return TakeDetectedCodePage(found, codePage);
}

int TLFile::TakeDetectedCodePage(bool found, int codePage) {
  if (found) SetCodePage(codePage);
  // The default encoding steps in when nothing was found and also when the code page found leaves
  // GetCodePage at -1.
  if (!found || GetCodePage() == -1) SetCodePage(GetEncodingTable().GetDefaultEncoding());
  state_ = kFixed;
  return GetCodePage();
}

int TLFile::DetectCodePage(BOOL uiFallback) {
  // DetermineCodePage makes the same test, but by then the whole file would have been read for
  // nothing.
  if (state_ != kNotDetermined) return GetCodePage();
  const WholeFile file(*this);
  return DetermineCodePage(file.Bytes(), file.Count(), uiFallback);
}

// Also ends detection for good: reads from now on use this code page without looking at the
// content.
void TLFile::SetCodePage(int codePage) {
  state_ = kFixed;
  AssignCodePage(codePage);
}

void TLFile::WriteBOM() {
  state_ = kFixed;
  BYTE mark[5];
  // The length is 0 for a code page that is not Unicode, and nothing is written.
  const int length = MakeBOMBytes(mark, sizeof(mark), GetCodePage());
  if (length > 0) WriteRaw(mark, static_cast<UINT>(length));
}

void TLFile::SkipBOM() {
  if (GetPosition() != 0) return;
  BYTE start[4];
  int codePage = -1;
  // A UTF-8 mark leaves the file at 3. Without a mark, or with fewer than four bytes in the file,
  // the seek goes back to 0.
  const int mark = ReadRaw(start, 4) == 4 ? MatchBOMBytes(start, codePage) : 0;
  Seek(mark, CFile::begin);
}

int ReadTextFileEx(LPCTSTR path, CString& text, int& codePage, bool& hasBOM) {
  try {
    TLFile file(path, CFile::modeRead, 65001);
    const int count = file.ReadText(text, FALSE);
    // ReadText has fixed the code page already, so this only returns it.
    const int detected = file.DetectCodePage(FALSE);
    const bool marked = file.HasBOM() != FALSE;
    // Assigned after the last call that can throw on a file error; after such an exception
    // codePage and hasBOM keep the caller's values and only text is emptied.
    codePage = detected;
    hasBOM = marked;
    return count;
  } catch (CFileException* e) {
    e->Delete();
    text.Empty();
    return 0;
  }
}

int ReadTextFile(LPCTSTR path, CString& text) {
  int codePage = -1;
  bool hasBOM = false;
  return ReadTextFileEx(path, text, codePage, hasBOM);
}

int ReadTextFileWithCodePage(LPCTSTR path, CString& text, int& codePage) {
  bool hasBOM = false;
  return ReadTextFileEx(path, text, codePage, hasBOM);
}

// With uiFallback the result is always true, since bytes that give no answer get the UI code page;
// without it, they give false.
bool DetectCodePageOfBytes(const BYTE* bytes, int count, int& codePage, bool uiFallback) {
  const int defaultCodePage = GetEncodingTable().GetDefaultEncoding();
  if (DetectBufferCodePage(bytes, count, codePage, defaultCodePage, !uiFallback)) return true;
  if (!uiFallback) return false;
  codePage = GetUICodePage();
  return true;
}

int MakeBOMBytes(BYTE* buffer, int size, int codePage) {
  const int length = IsUnicodeCodePage(codePage) ? WriteByteOrderMark(buffer, size, codePage) : 0;
  // The closing zero is written only if there is room: a 4-byte mark in a 5-byte buffer gets one,
  // in a 4-byte buffer it does not.
  if (buffer && length < size) buffer[length] = 0;
  return length;
}

// The caller must supply four readable bytes, however short the mark is.
int MatchBOMBytes(const BYTE* fourBytes, int& codePage) {
  return SniffByteOrderMark(fourBytes, 4, codePage) ? ByteOrderMarkLength(fourBytes, 4) : 0;
}
