// Storage of the style model's elements and token blocks: a parse neither
// calls the heap for each element nor faults in fresh memory a page at a
// time (see size_class_pool.h).
#pragma once

#include <cstddef>

#include "foundation/memory/size_class_pool.h"

namespace style_storage {

SizeClassPool& Pool();

// Uninitialised room for bytes, aligned for any element.
inline void* Allocate(std::size_t bytes) { return Pool().Allocate(bytes); }
// Takes back a piece of Allocate with the same size.
inline void Release(void* piece, std::size_t bytes) { Pool().Release(piece, bytes); }
// Gives the chunks back to the system when no piece is in use; false (and
// nothing freed) while some are.
inline bool ReleaseUnusedChunks() { return Pool().ReleaseUnusedChunks(); }

// The element lists of the model (values, selectors, array items) take their
// storage from the pool too.
template <typename T>
using Allocator = SizeClassPoolAllocator<T, Pool>;

}  // namespace style_storage
