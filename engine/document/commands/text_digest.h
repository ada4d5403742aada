// A 128-bit fingerprint of a text's bytes read a piece at a time: the same
// bytes give the same digest however they were cut into pieces, and bytes
// that differ anywhere give different ones (short of a deliberate
// collision).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

class TextDigest {
 public:
  void Add(std::string_view bytes);

  struct Value {
    uint64_t first = 0;
    uint64_t second = 0;
    uint64_t length = 0;
    bool operator==(const Value&) const = default;
  };
  Value Finish() const;

 private:
  // Bytes are taken sixteen at a time, counted from the first.
  static constexpr size_t kBlock = 16;
  void MixBlock(const char* bytes);

  uint64_t first_ = 0x243F6A8885A308D3u;
  uint64_t second_ = 0x13198A2E03707344u;
  uint64_t length_ = 0;
  char pending_[kBlock] = {};  // the last block's first bytes
  size_t pendingBytes_ = 0;
};
