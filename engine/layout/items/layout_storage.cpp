#include "engine/layout/items/layout_storage.h"

SizeClassPool& LayoutPool() {
  // Never destroyed: items may outlive statics. Chunks of one huge page keep
  // what a small page's layout holds small.
  static SizeClassPool* pool = new SizeClassPool(std::size_t{2} << 20, std::size_t{1} << 20, true);
  return *pool;
}

void* LayoutPooled::operator new(std::size_t bytes, const std::nothrow_t&) noexcept {
  return LayoutPool().TryAllocate(bytes);
}
