// A markup stream that keeps no text: it counts the bytes the text takes in
// the stream's code page, so a page's saved size is known without the page
// being built as one string.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/files/corvel_stream.h"

class CorvelStreamByteCount : public CorvelStreamBase {
 public:
  explicit CorvelStreamByteCount(int encoding);

  bool PutChar(char16_t character, int spare) override;
  bool Write(const char16_t* text) override;
  bool WriteSized(const char16_t* text, size_t length) override;
  // The bytes of everything written so far; a code page this system cannot
  // write counts as UTF-8, as saving writes it.
  int64_t Bytes();

 private:
  void CountPending(bool all);

  std::vector<char16_t> pending_;
  int64_t bytes_ = 0;
};
