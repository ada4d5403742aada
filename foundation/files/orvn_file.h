// The framework's file with a code page: wide text written to it is encoded
// in the code page, text read from it decoded, with raw byte access and
// line-oriented reading and writing besides.
#pragma once

#include <memory>
#include <string>

#include "platform/base/strings/cstring.h"
#include "platform/fs/file.h"

namespace pl {
class CodePageConverter;
}

class COrvnFile : public CFile {
  DECLARE_DYNAMIC(COrvnFile)

 public:
  explicit COrvnFile(int codePage);
  // Opens through the framework; throws CFileException when it cannot.
  COrvnFile(LPCTSTR path, UINT openFlags, int codePage);
  // Works on the other file's handle (left open when this object goes) and
  // takes its path; an empty path throws CInvalidArgException.
  COrvnFile(const CFile& other, int codePage);
  ~COrvnFile() override;

  void Serialize(CArchive&) override {}

  // Reads at most byteCapacity / 2 bytes and decodes them into the wide
  // buffer (capacity byteCapacity / 2 characters, terminated when room is
  // left); returns the characters produced. A character cut at the end of
  // one read is completed by the next, as long as the file is read on
  // from where the last read left it.
  UINT Read(void* buffer, UINT byteCapacity) override;
  // Encodes count wide characters and writes them; no mark, line breaks
  // as they are.
  void Write(const void* text, UINT count) override;

  virtual void AssignCodePage(int codePage);
  virtual int GetCodePage() { return codePage_; }
  virtual UINT ReadRaw(void* buffer, UINT count) { return CFile::Read(buffer, count); }
  // Up to size - 1 bytes of the next line, without its break, NUL-ended; the
  // file moves past the break (CR LF and LF CR count as one, also when they
  // fall across the end of the bytes read). A longer line comes in pieces.
  // False at the end of the file or for a buffer under 2 bytes.
  virtual BOOL ReadRawLine(char* buffer, UINT size);
  // The next line's bytes, however long.
  BOOL ReadRawLine(CStringA& line);
  // A piece of a line as ReadRawLine, decoded: at most capacity - 1 bytes,
  // so that it fits. True for an empty line, false at the end.
  virtual BOOL ReadLine(char16_t* buffer, UINT capacity);
  // Up to 4096 bytes (fewer when the buffer is smaller) decoded; atEnd,
  // when given, tells whether the end of the file was reached.
  virtual UINT ReadBlock(char16_t* buffer, UINT capacity, BOOL* atEnd);
  virtual void WriteRaw(const void* bytes, UINT count) { CFile::Write(bytes, count); }
  virtual void WriteRawString(const char* text);
  // Every line break (CR LF, LF CR, CR, LF) becomes CR LF; with terminate,
  // a text that does not end in a break gets one.
  virtual void WriteText(const char16_t* text, UINT count, BOOL terminate);
  virtual void WriteString(const char16_t* text);
  // The next line whole.
  virtual BOOL ReadString(CString& line);
  // A piece of the next line as ReadLine; buffer, or null at the end.
  virtual char16_t* ReadString(char16_t* buffer, UINT capacity);

 protected:
  int codePage_;

 private:
  struct LinePiece {
    UINT length = 0;     // bytes of line text
    bool ended = false;  // the line's break or the file's end was reached
  };
  // Bytes per code unit of the code page: line breaks are found by unit.
  UINT UnitWidth() const;
  bool IsBreakUnit(const char* unit, char16_t which) const;
  // Reads at most limit bytes of the next line into buffer; false at the end.
  bool ReadLinePiece(char* buffer, UINT limit, LinePiece& piece);
  std::string EncodeText(std::u16string_view text);

  // Decoding state between reads.
  std::unique_ptr<pl::CodePageConverter> decoder_;
  std::string pendingBytes_;
  ULONGLONG decodedUpTo_ = 0;
};
