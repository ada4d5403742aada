// The layout's pool: what a page's layout makes by the ten thousand (items,
// blocks, boxes, their child lists, the pass memos and the element caches)
// comes from it, so that laying out a long page does not fault in fresh
// memory a page at a time. Its chunks go back once nothing of it is in use.
#pragma once

#include <new>

#include "foundation/memory/size_class_pool.h"

SizeClassPool& LayoutPool();

template <typename T>
using LayoutAllocator = SizeClassPoolAllocator<T, LayoutPool>;

// Classes whose objects live in the layout's pool derive from this.
struct LayoutPooled {
  static void* operator new(std::size_t bytes) { return LayoutPool().Allocate(bytes); }
  static void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept;
  static void operator delete(void* object, std::size_t bytes) { LayoutPool().Release(object, bytes); }
};
