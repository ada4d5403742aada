// Where pools take their blocks from by default. A page read in fills tens of
// megabytes of pool blocks at once, and the first write to each fresh 4 KB
// page of memory traps into the system; blocks of the standard size are
// therefore cut from 2 MB regions that the system may back with huge pages,
// which take one such trap per region. Other sizes come from the C heap.
#pragma once

#include <cstddef>

// The block size of the program's pools, the size cut from regions.
constexpr std::size_t kPoolBlockBytes = 65536;
constexpr std::size_t kPoolRegionBytes = 2u << 20;

// Null when the system has no memory left.
void* AllocatePoolBlock(std::size_t bytes);
// Takes back memory AllocatePoolBlock gave out (null is ignored).
void ReleasePoolBlock(void* memory);

// What the source holds now: regions mapped (an emptied region is kept for
// the next growth while no other is) and standard blocks handed out.
struct PoolBlockSourceState {
  int regions = 0;
  int emptyRegions = 0;
  int blocksInUse = 0;
};
PoolBlockSourceState GetPoolBlockSourceState();
