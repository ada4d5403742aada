#include "engine/css/tokens/style_storage_pool.h"

namespace style_storage {

SizeClassPool& Pool() {
  // Never destroyed: elements may outlive statics.
  static SizeClassPool* pool = new SizeClassPool(std::size_t{8} << 20, std::size_t{16} << 10, false);
  return *pool;
}

}  // namespace style_storage
