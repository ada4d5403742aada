/*
 * Tries ten sizes at most, from 65536 halving to 128; the unique_ptr frees with delete[], so
 * allocate must use new[].
 */
#include "siteviews/files/disk/copy_buffer.h"

#include <new>

CopyBuffer AllocateCopyBuffer(char* (*allocate)(size_t size)) {
  for (size_t size = kCopyBufferLargest; size >= kCopyBufferSmallest; size /= 2) {
    if (char* bytes = allocate(size)) return CopyBuffer{std::unique_ptr<char[]>(bytes), size};
  }
  return CopyBuffer{};
}

char* AllocateCopyBytes(size_t size) { return new (std::nothrow) char[size]; }
