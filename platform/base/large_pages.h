// Large blocks of memory straight from the system, backed by huge pages
// where the system offers them: a block that is filled quickly then costs
// one page fault per 2 MiB instead of one per 4 KiB.
#pragma once

#include <cstddef>

namespace pl {

// Zeroed memory of at least bytes, aligned to 2 MiB; null when the system
// refuses.
void* AllocateLargePages(std::size_t bytes);
// Gives back a block of AllocateLargePages with the same size.
void FreeLargePages(void* block, std::size_t bytes);

}  // namespace pl
