// The buffer of a chunked local copy: the largest that can be had, from
// 64 KiB halving down to 128 bytes; each read fills half of it.
#pragma once

#include <cstddef>
#include <memory>

inline constexpr size_t kCopyBufferLargest = 65536;
inline constexpr size_t kCopyBufferSmallest = 128;

struct CopyBuffer {
  std::unique_ptr<char[]> bytes;
  size_t size = 0;
  size_t ChunkSize() const { return size / 2; }
};

// No bytes when even the smallest could not be had. allocate answers null
// for a size it cannot give.
CopyBuffer AllocateCopyBuffer(char* (*allocate)(size_t size));
// The allocation of the program: new without throwing.
char* AllocateCopyBytes(size_t size);
