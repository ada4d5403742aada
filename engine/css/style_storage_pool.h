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

}  // namespace style_storage
