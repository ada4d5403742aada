/*
 * Appends bytes to a heap block that realloc enlarges by whole steps, and writes the block's
 * address to the outside pointer after a move. Reset goes back to the initial size but keeps a
 * step that has grown.
 */
#include "printer/driver/base/grow_buffer.h"

#include <cstdlib>
#include <cstring>

namespace GrendakBase {

GrowBuffer::GrowBuffer(std::uint32_t size, unsigned char** outside) : initial_(size), step_(size), outside_(outside) {}

GrowBuffer::~GrowBuffer() { std::free(data_); }

void GrowBuffer::Moved() {
  if (outside_) *outside_ = data_;
}

unsigned char* GrowBuffer::Reset() {
  std::free(data_);
  data_ = static_cast<unsigned char*>(std::malloc(initial_));
  used_ = 0;
  highWater_ = 0;
  allocated_ = data_ ? initial_ : 0;
  Moved();
  return data_;
}

std::uint32_t GrowBuffer::Append(const void* bytes, std::uint32_t n) {
  if (allocated_ < used_ + n) {
    // A buffer made with size 0 has no step to grow by.
    if (step_ == 0) return 0;
    // With 0x40000 both allocated and as step, n = 0x50000 adds 1 + 1 steps, giving 0xC0000.
    const std::uint32_t size = allocated_ + step_ * (n / step_ + 1);
    auto* grown = static_cast<unsigned char*>(std::realloc(data_, size));
    if (!grown) return 0;
    const bool moved = grown != data_;
    data_ = grown;
    allocated_ = size;
    if (moved) Moved();
    // Changed after the size is computed, so the factor first counts at the next growth.
    if (factor_ != 1.0f) step_ = static_cast<std::uint32_t>(static_cast<float>(step_) * factor_);
  }
  std::memmove(data_ + used_, bytes, n);
  used_ += n;
  if (used_ > highWater_) highWater_ = used_;
  return n;
}

}  // namespace GrendakBase
