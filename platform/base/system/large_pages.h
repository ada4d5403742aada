// Large blocks of memory straight from the system, backed by huge pages
// where the system offers them: a block that is filled quickly then costs
// one page fault per 2 MiB instead of one per 4 KiB.
#pragma once

#include <cstddef>

namespace pl {

// Zeroed memory of at least bytes, aligned to 2 MiB; null when the system
// refuses. Without hugePages it is left to small pages, which come resident
// one at a time as they are first written.
void* AllocateLargePages(std::size_t bytes, bool hugePages = true);
// Gives back a block of AllocateLargePages with the same size.
void FreeLargePages(void* block, std::size_t bytes);

// Address space set aside without memory behind it, so that one range can
// grow in place: null when the system refuses. Huge pages back it where the
// system offers them.
void* ReserveAddressSpace(std::size_t bytes);
// Puts zeroed, writable memory behind part of a reserved range; false when
// the system refuses.
bool CommitAddressSpace(void* start, std::size_t bytes);
// Takes the memory back from part of a reserved range, which stays reserved.
void DecommitAddressSpace(void* start, std::size_t bytes);
void ReleaseAddressSpace(void* start, std::size_t bytes);

}  // namespace pl
