// Storage of the style model's elements and token blocks. Pieces are carved
// from large chunks (huge pages where the system offers them) and freed
// pieces are kept by size for the next parse, so that a parse neither calls
// the heap for each element nor faults in fresh memory a page at a time.
#pragma once

#include <cstddef>

namespace style_storage {

// Uninitialised room for bytes, aligned for any element.
void* Allocate(std::size_t bytes);
// Takes back a piece of Allocate with the same size.
void Release(void* piece, std::size_t bytes);
// Gives the chunks back to the system when no piece is in use; false (and
// nothing freed) while some are.
bool ReleaseUnusedChunks();

// The element lists of the model (values, selectors, array items) take their
// storage from the pool too.
template <typename T>
struct Allocator {
  using value_type = T;
  Allocator() = default;
  template <typename U>
  Allocator(const Allocator<U>&) {}
  T* allocate(std::size_t count) { return static_cast<T*>(Allocate(count * sizeof(T))); }
  void deallocate(T* items, std::size_t count) { Release(items, count * sizeof(T)); }
  template <typename U>
  bool operator==(const Allocator<U>&) const {
    return true;
  }
};

}  // namespace style_storage
