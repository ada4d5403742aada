// A byte buffer that grows by a step, the step itself growing by a factor.
// Whenever the data moves, an outside pointer (when given) receives it.
#pragma once

#include <cstdint>

namespace GrendakBase {

class GrowBuffer {
 public:
  // Allocates nothing until Reset.
  explicit GrowBuffer(std::uint32_t size, unsigned char** outside = nullptr);
  GrowBuffer(const GrowBuffer&) = delete;
  GrowBuffer& operator=(const GrowBuffer&) = delete;
  ~GrowBuffer();

  // Empties the buffer into a fresh block of the initial size; null when
  // that cannot be had.
  unsigned char* Reset();
  // n, or 0 when the buffer could not grow (nothing is appended then).
  std::uint32_t Append(const void* bytes, std::uint32_t n);
  void SetGrowthFactor(float factor) { factor_ = factor; }

  unsigned char* Data() const { return data_; }
  std::uint32_t Used() const { return used_; }
  std::uint32_t HighWater() const { return highWater_; }
  std::uint32_t Allocated() const { return allocated_; }
  std::uint32_t Step() const { return step_; }

 private:
  void Moved();

  std::uint32_t used_ = 0;
  std::uint32_t highWater_ = 0;
  std::uint32_t allocated_ = 0;
  std::uint32_t initial_;
  std::uint32_t step_;
  float factor_ = 1.0f;
  unsigned char* data_ = nullptr;
  unsigned char** outside_;
};

}  // namespace GrendakBase
