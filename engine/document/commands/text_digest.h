// A 128-bit fingerprint of a text read a piece at a time: the same text
// gives the same digest however it was cut into pieces, and texts that
// differ anywhere give different ones (short of a deliberate collision).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

class TextDigest {
 public:
  void Add(std::u16string_view text);

  struct Value {
    uint64_t first = 0;
    uint64_t second = 0;
    uint64_t length = 0;
    bool operator==(const Value&) const = default;
  };
  Value Finish() const;

 private:
  // Units are taken eight at a time, counted from the text's start.
  static constexpr size_t kBlock = 8;
  void MixBlock(const char16_t* units);

  uint64_t first_ = 0x243F6A8885A308D3u;
  uint64_t second_ = 0x13198A2E03707344u;
  uint64_t length_ = 0;
  char16_t pending_[kBlock] = {};  // the last block's first units
  size_t pendingUnits_ = 0;
};
