// Character sources the markup tokenizer pulls from: a text or bytes held in
// memory, or an open file read through its wrapper, with characters pushed
// back in front of the read position.
#pragma once

#include "platform/base/system/windef.h"

class TLFileWrapper;

class ParserSource {
 public:
  // A memory source; its data comes from SetBytes or SetText.
  ParserSource();
  // Reads the file's text from its current position (not owned).
  explicit ParserSource(TLFileWrapper* file);
  virtual ~ParserSource();
  ParserSource(const ParserSource&) = delete;
  ParserSource& operator=(const ParserSource&) = delete;

  // Refills the buffer; returns the bytes now available, 0 at the end (a
  // file error counts as the end).
  virtual int Fill();
  // Back to the start: the file's position at construction, or the data set.
  virtual void Rewind();
  // Only once, for a memory source, with data: the data is used in place.
  // 1 on success, else 0.
  virtual int SetBytes(const BYTE* data, int length);
  virtual int SetText(const char16_t* data, int length);
  // Puts count characters back in front of the read position: in place when
  // they were just read from the buffer, else copied in front of the unread
  // bytes. 1 on success, 0 without a buffer or room.
  virtual int PushBack(const char16_t* text, int count);
  // The next unit (a character, or a byte widened for byte sources). The end
  // of the input is a state, not a unit: a read there answers U+FFFF with
  // AtEnd() set, while a U+FFFF of the text reads as itself.
  virtual char16_t GetChar();
  // The next byte whatever the width.
  virtual char16_t GetByte();
  virtual char16_t PeekChar();
  // Whether the last read found the input over.
  bool AtEnd() const { return atEnd_; }
  // GetChar as a text handler reads: false at the end.
  bool Next(char16_t& ch) {
    ch = GetChar();
    return !atEnd_;
  }

 protected:
  // Reads one unit of the given width at the read position, refilling as
  // needed; advances when asked.
  char16_t Take(int width, bool advance);
  void ResetReading() {
    readPointer_ = bufferStart_;
    readOffset_ = 0;
  }
  void SetOwnCapacity(int capacity);
  // Takes the bytes a refill read; nothing read leaves the buffer as it is.
  int Filled(int got);

  const BYTE* bufferStart_ = nullptr;
  const BYTE* readPointer_ = nullptr;
  int readOffset_ = 0;
  int available_ = 0;
  int capacity_ = 0;
  int width_ = 2;
  TLFileWrapper* file_ = nullptr;
  BYTE* ownBuffer_ = nullptr;
  ULONGLONG startPosition_ = 0;
  int textLength_ = 0;
  bool atEnd_ = false;
};

// Reads raw bytes, 2048 at a time from a file, and gathers statistics while
// the tokenizer pulls them, from which it guesses the code page of input
// that declares none.
class EcodingDetectParserSource : public ParserSource {
 public:
  EcodingDetectParserSource();
  explicit EcodingDetectParserSource(TLFileWrapper* file);

  int Fill() override;
  void Rewind() override;
  int PushBack(const char16_t* text, int count) override;
  char16_t GetChar() override;
  char16_t GetByte() override;

  // -1 when the statistics decide nothing.
  virtual int GuessCodePage();
  virtual void ResetStatistics();

 private:
  static constexpr int kBlockSize = 2048;
  void Count(char16_t c);

  int skipCount_ = 0;
  int japaneseResult_ = 0;  // 1 escape sequence, 2 Shift-JIS, 3 EUC-JP
  int japaneseState_ = 0;
  int utf8State_ = 0;
  int totalCount_ = 0;
  int asciiCount_ = 0;
  int controlCount_ = 0;
  int utf8ByteCount_ = 0;
};
