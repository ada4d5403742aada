/*
 * Gives callers one set of text-file operations over a CFile that may be a TLFile, a memory file
 * or another file. Attach sorts the file into one of these kinds, and the methods then ask the
 * shared data for a TLFile: if there is one it does the work with its own encoding state,
 * otherwise the file is a memory file whose bytes are taken as UTF-16, code page 1200. The free
 * functions make the same choice for a bare CFile, and the wrapper falls back on several of them.
 * A file must be attached before the other methods are used.
 */
#include "foundation/files/tl_file_wrapper.h"

#include <climits>
#include <memory>

#include "foundation/encodings/code_pages.h"
#include "foundation/encodings/encoding_detection.h"
#include "foundation/encodings/encoding_table.h"
#include "foundation/encodings/text_conversion.h"
#include "platform/fs/mem_file.h"
#include "platform/text/multibyte.h"

namespace {

// Also true for classes derived from CMemFile.
bool IsMemoryFile(const CFile* file) { return file->IsKindOf(RUNTIME_CLASS(CMemFile)); }

TLFile* AsTLFile(CFile* file) { return DYNAMIC_DOWNCAST(TLFile, file); }

// The whole file from its start, NUL-ended, the position kept.
class WholeFile {
 public:
  // The length must stay below INT_MAX because the count is an int and one more byte is needed for
  // the NUL. An empty file still gets a one-byte buffer.
  explicit WholeFile(CFile* file) {
    const ULONGLONG length = file->GetLength();
    if (length >= static_cast<ULONGLONG>(INT_MAX)) {
      AfxThrowFileException(CFileException::genericException, ERROR_NOT_ENOUGH_MEMORY, file->GetFilePath());
    }
    bytes_.reset(new BYTE[static_cast<size_t>(length) + 1]);
    // The count is what was really read, which may be less than the length, and the NUL goes right
    // after it.
    count_ = static_cast<int>(PeekFileStart(file, bytes_.get(), static_cast<UINT>(length)));
    bytes_[static_cast<size_t>(count_)] = 0;
  }
  const BYTE* Bytes() const { return bytes_.get(); }
  int Count() const { return count_; }

 private:
  std::unique_ptr<BYTE[]> bytes_;
  int count_ = 0;
};

}  // namespace

TLFileWrapperData::~TLFileWrapperData() {
  // Set only for the TLFile that Attach creates itself; a file passed in stays the caller's and
  // must outlive its use here.
  if (ownsFile_) delete file_;
}

TLFileWrapper::TLFileWrapper(CFile* file) { Attach(file); }

TLFileWrapper::TLFileWrapper(const CArchive& archive, int uiFallback) : uiFallback_(uiFallback) {
  Attach(archive.GetFile());
}

void TLFileWrapper::Attach(CFile* file) {
  TLFileWrapperData* data;
  if (!file) {
    data = nullptr;
  } else if (IsMemoryFile(file)) {
    data = new TLFileWrapperData(file, false, false);
  } else if (file->IsKindOf(RUNTIME_CLASS(TLFile))) {
    data = new TLFileWrapperData(file, false, true);
  } else {
    // The new TLFile works on the handle of the given file and needs that file to have a path, or
    // its constructor throws. 65001 is just the value before detection.
    data = new TLFileWrapperData(new TLFile(*file, 65001), true, true);
  }
  data_ = SmartPointer<TLFileWrapperData>(data);
}

ULONGLONG TLFileWrapper::GetPosition() const { return GetFile()->GetPosition(); }
CString TLFileWrapper::GetFileName() const { return GetFile()->GetFileName(); }
CString TLFileWrapper::GetFileTitle() const { return GetFile()->GetFileTitle(); }
CString TLFileWrapper::GetFilePath() const { return GetFile()->GetFilePath(); }
void TLFileWrapper::SetFilePath(LPCTSTR path) { GetFile()->SetFilePath(path); }

BOOL TLFileWrapper::Open(LPCTSTR path, UINT openFlags, CFileException* error) {
  return GetFile()->Open(path, openFlags, error);
}

void TLFileWrapper::SeekToBegin() { GetFile()->Seek(0, CFile::begin); }
ULONGLONG TLFileWrapper::Seek(LONGLONG offset, UINT from) { return GetFile()->Seek(offset, from); }
void TLFileWrapper::SetLength(ULONGLONG length) { GetFile()->SetLength(length); }

// The unit of the result follows the file: a TLFile returns characters, a memory file bytes. For
// "abc" that is 3 from the first and 6 from the second.
UINT TLFileWrapper::Read(void* buffer, UINT byteCapacity) {
  TLFile* file = data_->AsTLFile();
  if (uiFallback_ && file) return file->ReadWithUIFallback(buffer, byteCapacity);
  return GetFile()->Read(buffer, byteCapacity);
}

UINT TLFileWrapper::ReadRaw(void* buffer, UINT count) {
  TLFile* file = data_->AsTLFile();
  return file ? file->ReadRaw(buffer, count) : GetFile()->Read(buffer, count);
}

// The count has the same split as in Read: characters for a TLFile, which encodes them, and bytes
// for a memory file, which stores them as they are.
void TLFileWrapper::Write(const void* data, UINT count) { GetFile()->Write(data, count); }

void TLFileWrapper::WriteRaw(const void* bytes, UINT count) {
  TLFile* file = data_->AsTLFile();
  if (file) {
    file->WriteRaw(bytes, count);
  } else {
    GetFile()->Write(bytes, count);
  }
}

void TLFileWrapper::LockRange(DWORD position, DWORD count) { GetFile()->LockRange(position, count); }
void TLFileWrapper::UnlockRange(DWORD position, DWORD count) { GetFile()->UnlockRange(position, count); }
void TLFileWrapper::Abort() { GetFile()->Abort(); }
void TLFileWrapper::Flush() { GetFile()->Flush(); }
void TLFileWrapper::Close() { GetFile()->Close(); }

int TLFileWrapper::ReadText(CString& text) {
  TLFile* file = data_->AsTLFile();
  return file ? file->ReadText(text, FALSE) : ReadFileText(GetFile(), text);
}

UINT TLFileWrapper::Peek(void* buffer, UINT count) { return PeekFile(GetFile(), buffer, count); }
UINT TLFileWrapper::PeekStart(void* buffer, UINT count) { return PeekFileStart(GetFile(), buffer, count); }

BOOL TLFileWrapper::ReadXmlDeclaration(CString& declaration) {
  TLFile* file = data_->AsTLFile();
  return file ? file->ReadXmlDeclaration(declaration) : ReadFileXmlDeclaration(GetFile(), declaration);
}

int TLFileWrapper::ReadXmlDeclaration(char16_t* buffer, int capacity) {
  TLFile* file = data_->AsTLFile();
  return file ? file->ReadXmlDeclaration(buffer, capacity) : ReadFileXmlDeclaration(GetFile(), buffer, capacity);
}

BOOL TLFileWrapper::HasXmlDeclaration() {
  TLFile* file = data_->AsTLFile();
  return file ? file->HasXmlDeclaration() : FileHasXmlDeclaration(GetFile());
}

BOOL TLFileWrapper::SetCodePageByXmlDeclaration() {
  TLFile* file = data_->AsTLFile();
  // A memory file has no code page to set, so this and the three setters after it report FALSE for
  // one.
  return file ? file->SetCodePageByXmlDeclaration() : FALSE;
}

BOOL TLFileWrapper::SetCodePageByContent() {
  TLFile* file = data_->AsTLFile();
  return file ? file->SetCodePageByContent() : FALSE;
}

BOOL TLFileWrapper::SetCodePageBySystemDetection() {
  TLFile* file = data_->AsTLFile();
  return file ? file->SetCodePageBySystemDetection() : FALSE;
}

BOOL TLFileWrapper::SetCodePageByBOM() {
  TLFile* file = data_->AsTLFile();
  return file ? file->SetCodePageByBOM() : FALSE;
}

int TLFileWrapper::GetCodePage() {
  TLFile* file = data_->AsTLFile();
  // More than a getter: on a TLFile that is still undecided this runs the detection, and the
  // result is then fixed for later reads.
  return file ? file->DetectCodePage(FALSE) : 1200;
}

void TLFileWrapper::SetCodePage(int codePage) {
  if (TLFile* file = data_->AsTLFile()) file->SetCodePage(codePage);
}

BOOL TLFileWrapper::HasBOM() {
  if (TLFile* file = data_->AsTLFile()) return file->HasBOM();
  BYTE start[10];
  int codePage = -1;
  // Short content never counts as marked: with nine bytes the peek falls short of ten and the
  // answer is FALSE whatever the file starts with.
  return PeekFileStart(GetFile(), start, 10) == 10 && SniffByteOrderMark(start, 10, codePage);
}

void TLFileWrapper::WriteBOM() {
  if (TLFile* file = data_->AsTLFile()) file->WriteBOM();
}

void TLFileWrapper::SkipBOM() { SkipFileBOM(GetFile()); }

UINT PeekFile(CFile* file, void* buffer, UINT count) {
  // A TLFile has its own peek because its Read would decode, and could settle the code page, where
  // the caller wants plain bytes.
  if (TLFile* text = AsTLFile(file)) return text->Peek(buffer, count);
  const ULONGLONG position = file->GetPosition();
  const UINT got = file->Read(buffer, count);
  file->Seek(static_cast<LONGLONG>(position), CFile::begin);
  return got;
}

UINT PeekFileStart(CFile* file, void* buffer, UINT count) {
  if (TLFile* text = AsTLFile(file)) return text->PeekStart(buffer, count);
  const ULONGLONG position = file->GetPosition();
  file->Seek(0, CFile::begin);
  const UINT got = file->Read(buffer, count);
  file->Seek(static_cast<LONGLONG>(position), CFile::begin);
  return got;
}

int ReadFileXmlDeclaration(CFile* file, char16_t* buffer, int capacity) {
  if (!buffer || capacity <= 0) return 0;
  std::unique_ptr<BYTE[]> bytes(new BYTE[static_cast<size_t>(capacity)]);
  const int got = static_cast<int>(PeekFileStart(file, bytes.get(), static_cast<UINT>(capacity)));
  // Keeps one byte for the NUL: with a capacity of 256, a full read of 256 bytes ends at 255,
  // while a read of 100 ends at 100.
  const int end = got < capacity ? got : capacity - 1;
  bytes[static_cast<size_t>(end)] = 0;
  if (!IsMemoryFile(file)) return CopyXmlDeclarationAfterBOM(bytes.get(), end, buffer, capacity);
  // The bytes of a memory file are wide characters.
  const int units = end / 2;
  std::unique_ptr<char16_t[]> text(new char16_t[static_cast<size_t>(units) + 1]);
  // Joins each pair low byte first, so 42 30 becomes U+3042. As capacity bytes were read, a memory
  // file offers about half as many characters: 127 for 256.
  for (int i = 0; i < units; ++i) text[i] = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
  text[units] = 0;
  return CopyXmlDeclaration(text.get(), units, buffer, capacity);
}

BOOL ReadFileXmlDeclaration(CFile* file, CString& declaration) {
  char16_t buffer[256];
  const int length = ReadFileXmlDeclaration(file, buffer, 256);
  // Runs on failure too, so the caller's text becomes empty when there is no declaration.
  declaration = CString(buffer, length);
  return length > 0;
}

BOOL FileHasXmlDeclaration(CFile* file) {
  char16_t buffer[256];
  return ReadFileXmlDeclaration(file, buffer, 256) > 0;
}

BOOL CodePageOfFileXmlDeclaration(CFile* file, int& codePage) {
  CString declaration;
  if (!ReadFileXmlDeclaration(file, declaration)) return FALSE;
  int found = -1;
  // The whole declaration is passed on, not a name cut out of it. The result goes to a local
  // first, so codePage keeps its value on failure.
  if (!CharsetNameToCodePage(declaration, declaration.GetLength(), found)) return FALSE;
  codePage = found;
  return TRUE;
}

BOOL CodePageOfFileContent(CFile* file, int& codePage) {
  const WholeFile whole(file);
  int found = -1;
  if (!RunEncodingDetectors(whole.Bytes(), whole.Count(), found, static_cast<int>(GetACP()), true)) return FALSE;
  codePage = found;
  return TRUE;
}

BOOL CodePageOfFileSystemDetection(CFile* file, int& codePage) {
  const WholeFile whole(file);
  int found = -1;
  if (!GuessCodePageFromContent(whole.Bytes(), whole.Count(), found)) return FALSE;
  codePage = found;
  return TRUE;
}

BOOL DetectFileCodePage(CFile* file, int& codePage) {
  if (IsMemoryFile(file)) {
    codePage = 1200;
    return TRUE;
  }
  const WholeFile whole(file);
  int found = -1;
  // Supplies the default encoding of the table, where CodePageOfFileContent supplies the system's
  // ANSI code page.
  if (!DetectBufferCodePage(whole.Bytes(), whole.Count(), found, GetEncodingTable().GetDefaultEncoding(), true))
    return FALSE;
  codePage = found;
  return TRUE;
}

void SkipFileBOM(CFile* file) {
  if (TLFile* text = AsTLFile(file)) {
    text->SkipBOM();
    return;
  }
  const ULONGLONG position = file->GetPosition();
  BYTE start[4];
  int codePage = -1;
  // Tests at the current position, wherever that is. With fewer than four bytes left the mark
  // counts as 0 and the seek just goes back; FF FE 61 00 at position 0 moves it to 2.
  const int mark = file->Read(start, 4) == 4 ? MatchBOMBytes(start, codePage) : 0;
  file->Seek(static_cast<LONGLONG>(position + static_cast<ULONGLONG>(mark)), CFile::begin);
}

int ReadFileText(CFile* file, CString& text) {
  if (TLFile* textFile = AsTLFile(file)) return textFile->ReadText(text, FALSE);
  if (!IsMemoryFile(file)) {
    TLFile onHandle(*file, 65001);
    return onHandle.ReadText(text, FALSE);
  }
  file->Seek(0, CFile::begin);
  const ULONGLONG length = file->GetLength();
  if (length >= static_cast<ULONGLONG>(INT_MAX)) {
    AfxThrowFileException(CFileException::genericException, ERROR_NOT_ENOUGH_MEMORY, file->GetFilePath());
  }
  const int units = static_cast<int>(length / 2);
  char16_t* buffer = text.GetBuffer(units + 1);
  const UINT got = file->Read(buffer, static_cast<UINT>(length));
  // Drops an odd last byte: 7 bytes give 3 units and room for 4 characters, and the NUL at index 3
  // overwrites the half-filled one. ReleaseBuffer(-1) needs this NUL, as it measures the text up
  // to the first one.
  buffer[got / 2] = 0;
  text.ReleaseBuffer(-1);
  return text.GetLength() * 2;
}
