#include "foundation/markup_lexing/stop_characters.h"

#include <atomic>
#include <cstdint>

namespace {

// Tokenizers are made on any thread; marks only ever go from 0 to 1.
std::atomic<std::uint16_t> gMarks[kStopCharacterCount];

}  // namespace

int MarkStopCharacter(int code) {
  if (code >= 0 && code < kStopCharacterCount) gMarks[code].store(1, std::memory_order_relaxed);
  return code;
}

bool IsStopCharacterMarked(int code) {
  return code >= 0 && code < kStopCharacterCount && gMarks[code].load(std::memory_order_relaxed) != 0;
}
