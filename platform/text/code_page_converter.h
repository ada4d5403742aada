// A converter between one code page and UTF-16 that keeps its state between
// calls: a character cut at the end of one input is completed by the next,
// and the shift state of escape-sequence encodings carries over.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/base/system/windef.h"

struct UConverter;

namespace pl {

class CodePageConverter {
 public:
  // Not valid (false) when the system has no converter for the code page.
  explicit CodePageConverter(UINT codePage);
  ~CodePageConverter();
  CodePageConverter(const CodePageConverter&) = delete;
  CodePageConverter& operator=(const CodePageConverter&) = delete;

  explicit operator bool() const { return converter_ != nullptr; }
  int CodePage() const { return codePage_; }

  // The most bytes that encoding one UTF-16 unit can produce, shift
  // sequences included.
  int MaxBytesPerUnit() const;

  // Strict: invalid or unmappable input stops the conversion. Otherwise it
  // becomes U+FFFD when decoding and the substitute byte(s) when encoding
  // ("?" unless SetSubstitute said otherwise), after a best-fit attempt.
  void SetStrict(bool strict);
  // Bytes written for a character the code page cannot encode; false when
  // the code page rejects them.
  bool SetSubstitute(std::string_view bytes);
  void Reset();

  struct Progress {
    size_t read = 0;
    size_t written = 0;
    bool full = false;         // the output ran out before the input
    bool invalid = false;      // strict mode met input it cannot convert
    bool substituted = false;  // encoding replaced a character
  };
  // Without flush, an incomplete character at the end of the input waits in
  // the converter for the next call (and counts as read).
  Progress Decode(std::string_view bytes, char16_t* out, size_t capacity, bool flush);
  Progress Encode(std::u16string_view text, char* out, size_t capacity, bool flush);

 private:
  UConverter* converter_ = nullptr;
  int codePage_ = 0;
  bool substituted_ = false;
  bool strict_ = false;
  // UTF-8 is encoded without the converter while it holds nothing.
  bool directUtf8_ = false;
  bool converterHolds_ = false;
};

}  // namespace pl
