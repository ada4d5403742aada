#include "foundation/memory/pool_block_source.h"

#include <sys/mman.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>
#include <vector>

#include "foundation/memory/memory_poisoning.h"
#include "platform/base/system/large_pages.h"

#ifdef QUILLORY_POISONS_MEMORY
#include <sanitizer/lsan_interface.h>
#endif

namespace {

constexpr std::size_t kSlotsPerRegion = kPoolRegionBytes / kPoolBlockBytes;
static_assert(kSlotsPerRegion == 32, "a region's slots are the bits of one word");
constexpr std::uint32_t kAllSlots = 0xFFFFFFFFu;

struct Region {
  std::uintptr_t base;
  std::uint32_t used;  // one bit a slot
};

// A region of kPoolRegionBytes at an address that is a multiple of it, so
// that the region of a block is found by masking its address. A huge page
// makes the whole region resident at its first write, so the first region is
// left to small pages: a program with little in its pools stays small.
std::uintptr_t MapRegion([[maybe_unused]] bool hugePages) {
  const std::size_t span = kPoolRegionBytes * 2;
  void* raw = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return 0;
  const auto start = reinterpret_cast<std::uintptr_t>(raw);
  const std::uintptr_t base = (start + kPoolRegionBytes - 1) & ~(kPoolRegionBytes - 1);
  if (base > start) munmap(raw, base - start);
  const std::uintptr_t end = base + kPoolRegionBytes;
  if (start + span > end) munmap(reinterpret_cast<void*>(end), start + span - end);
  if (hugePages) pl::AdviseHugePages(reinterpret_cast<void*>(base), kPoolRegionBytes);
#ifdef QUILLORY_POISONS_MEMORY
  // Pool pieces hold the only pointers to much of the C heap.
  __lsan_register_root_region(reinterpret_cast<void*>(base), kPoolRegionBytes);
#endif
  return base;
}

void UnmapRegion(std::uintptr_t base) {
#ifdef QUILLORY_POISONS_MEMORY
  __lsan_unregister_root_region(reinterpret_cast<void*>(base), kPoolRegionBytes);
#endif
  munmap(reinterpret_cast<void*>(base), kPoolRegionBytes);
}

class RegionSet {
 public:
  void* Take() {
    std::lock_guard<std::mutex> lock(mutex_);
    Region* region = Partial();
    if (!region) region = Empty();
    if (!region) region = Grow();
    if (!region) return nullptr;
    const int slot = std::countr_zero(~region->used);
    region->used |= std::uint32_t{1} << slot;
    return reinterpret_cast<void*>(region->base + static_cast<std::uintptr_t>(slot) * kPoolBlockBytes);
  }

  // False when the memory is not a block of a region.
  bool Give(void* memory) {
    const auto address = reinterpret_cast<std::uintptr_t>(memory);
    const std::uintptr_t base = address & ~(kPoolRegionBytes - 1);
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = std::lower_bound(regions_.begin(), regions_.end(), base,
                               [](const Region& r, std::uintptr_t b) { return r.base < b; });
    if (it == regions_.end() || it->base != base) return false;
    it->used &= ~(std::uint32_t{1} << ((address - base) / kPoolBlockBytes));
    // One emptied region waits for the next growth; a second goes back.
    if (it->used == 0 && EmptyCount() > 1) {
      UnmapRegion(it->base);
      regions_.erase(it);
    }
    return true;
  }

  PoolBlockSourceState State() {
    std::lock_guard<std::mutex> lock(mutex_);
    PoolBlockSourceState state;
    state.regions = static_cast<int>(regions_.size());
    state.emptyRegions = EmptyCount();
    for (const Region& r : regions_) state.blocksInUse += std::popcount(r.used);
    return state;
  }

 private:
  // Blocks are taken from regions already in use first, so that emptied
  // regions can go back.
  Region* Partial() {
    for (Region& r : regions_)
      if (r.used != 0 && r.used != kAllSlots) return &r;
    return nullptr;
  }

  Region* Empty() {
    for (Region& r : regions_)
      if (r.used == 0) return &r;
    return nullptr;
  }

  int EmptyCount() const {
    return static_cast<int>(
        std::count_if(regions_.begin(), regions_.end(), [](const Region& r) { return r.used == 0; }));
  }

  Region* Grow() {
    try {
      regions_.reserve(regions_.size() + 1);
    } catch (const std::bad_alloc&) {
      return nullptr;
    }
    const std::uintptr_t base = MapRegion(!regions_.empty());
    if (!base) return nullptr;
    auto it = std::lower_bound(regions_.begin(), regions_.end(), base,
                               [](const Region& r, std::uintptr_t b) { return r.base < b; });
    return &*regions_.insert(it, Region{base, 0});
  }

  std::mutex mutex_;
  std::vector<Region> regions_;  // by address
};

// Never destroyed: pools that live until exit give their blocks back from
// their own destructors.
RegionSet& Regions() {
  static RegionSet* regions = new RegionSet;
  return *regions;
}

}  // namespace

void* AllocatePoolBlock(std::size_t bytes) {
  if (bytes == kPoolBlockBytes) {
    if (void* block = Regions().Take()) return block;
  }
  return std::malloc(bytes);
}

void ReleasePoolBlock(void* memory) {
  if (!memory) return;
  if (!Regions().Give(memory)) std::free(memory);
}

PoolBlockSourceState GetPoolBlockSourceState() { return Regions().State(); }
