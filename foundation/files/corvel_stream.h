// Output streams of markup text: the writer puts its text one character or
// one string at a time into an ICorvelStream. One stream collects into a
// framework string, the other buffers wide characters for a framework file.
// Both carry the encoding the text is meant for, so the writer can ask it.
#pragma once

#include <cstddef>
#include <memory>

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

class CFile;

class ICorvelStream {
 public:
  // The second argument is spare; streams ignore it.
  virtual bool PutChar(char16_t character, int spare) = 0;
  virtual bool Write(const char16_t* text) = 0;
  // Write with the length known (text[length] is still a zero): streams
  // that can use it skip measuring the text.
  virtual bool WriteSized(const char16_t* text, size_t) { return Write(text); }
  // A notification with one argument that no stream acts on.
  virtual void Notify(int argument) = 0;
  // The encoding identifier given at construction (-1: the default encoding
  // of new documents).
  virtual int GetEncoding() const = 0;
  virtual ~ICorvelStream() = default;
};

class CorvelStreamBase : public ICorvelStream {
 public:
  explicit CorvelStreamBase(int encoding);
  void Notify(int) override {}
  int GetEncoding() const override { return encoding_; }
  int GetCodePage() const { return codePage_; }

 private:
  int encoding_;
  int codePage_;
};

// Collects text for a caller's string. Each Detach hands over the text
// collected since the last one; the stream may then serve another target.
class CorvelStreamCString : public CorvelStreamBase {
 public:
  CorvelStreamCString(int encoding, int initialReserve);
  // Detaches a target that is still bound.
  ~CorvelStreamCString() override;

  // False (nothing bound) for no target.
  bool Attach(CString* target);
  // An empty target takes the collected text, another gets it appended;
  // returns the target, now unbound.
  CString* Detach();

  bool PutChar(char16_t character, int spare) override;
  bool Write(const char16_t* text) override;
  bool WriteSized(const char16_t* text, size_t length) override;

 private:
  CString* target_ = nullptr;
  CString buffer_;
  int initialReserve_;
};

// Also counts the characters it receives, so that the next buffer can be
// sized from the largest text written so far.
class CorvelStreamCorvelStringWithLength : public CorvelStreamCString {
 public:
  using CorvelStreamCString::CorvelStreamCString;

  bool PutChar(char16_t character, int spare) override;
  bool Write(const char16_t* text) override;
  bool WriteSized(const char16_t* text, size_t length) override;
  int WrittenLength() const { return written_; }

 private:
  int written_ = 0;
};

// Where a file stream reports the file error that made a write fail.
struct CorvelStreamFileError {
  int cause = 0;
  LONG osError = 0;
  CString fileName;
};

// Buffers UTF-16 units for a file and writes them unconverted, two bytes a
// unit. A write that fails drops what was buffered, fills the error record
// when one was given, and answers false.
class CorvelStreamCFile : public CorvelStreamBase {
 public:
  static constexpr int kMinimumBufferSize = 16;

  CorvelStreamCFile(int bufferSize, CorvelStreamFileError* errorRecord, int encoding);
  // Flushes to a file that is still bound.
  ~CorvelStreamCFile() override;

  // False for no file, or when the buffer (made on the first attach and
  // kept for later ones) cannot be allocated.
  bool Attach(CFile* file);
  bool Flush();
  // Flushes, then unbinds the file and returns it.
  CFile* Detach();

  bool PutChar(char16_t character, int spare) override;
  bool Write(const char16_t* text) override;

 private:
  bool WriteToFile(const char16_t* first, size_t count, const char16_t* second, size_t secondCount);

  CFile* file_ = nullptr;
  std::unique_ptr<char16_t[]> buffer_;
  char16_t* cursor_ = nullptr;
  char16_t* end_ = nullptr;
  int bufferSize_;
  CorvelStreamFileError* errorRecord_;
};
