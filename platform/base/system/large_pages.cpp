#include "platform/base/system/large_pages.h"

#include <sys/mman.h>

#include <cstdint>

namespace pl {

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

std::size_t RoundUp(std::size_t bytes) { return (bytes + kHugePage - 1) / kHugePage * kHugePage; }

}  // namespace

void* AllocateLargePages(std::size_t bytes, bool hugePages) {
  if (bytes == 0) return nullptr;
  const std::size_t size = RoundUp(bytes);
  // Mapping one huge page more leaves room to start on a huge-page boundary;
  // the slack on both sides goes back at once.
  const std::size_t mapped = size + kHugePage;
  void* raw = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  const auto start = reinterpret_cast<std::uintptr_t>(raw);
  const std::uintptr_t aligned = (start + kHugePage - 1) & ~(kHugePage - 1);
  if (aligned > start) munmap(raw, aligned - start);
  const std::uintptr_t tail = aligned + size;
  const std::uintptr_t end = start + mapped;
  if (end > tail) munmap(reinterpret_cast<void*>(tail), end - tail);
  void* block = reinterpret_cast<void*>(aligned);
  if (hugePages) madvise(block, size, MADV_HUGEPAGE);  // only advice: small pages serve as well
  return block;
}

void FreeLargePages(void* block, std::size_t bytes) {
  if (block) munmap(block, RoundUp(bytes));
}

void* ReserveAddressSpace(std::size_t bytes) {
  if (bytes == 0) return nullptr;
  void* range = mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (range == MAP_FAILED) return nullptr;
  madvise(range, bytes, MADV_HUGEPAGE);
  return range;
}

bool CommitAddressSpace(void* start, std::size_t bytes) { return mprotect(start, bytes, PROT_READ | PROT_WRITE) == 0; }

void DecommitAddressSpace(void* start, std::size_t bytes) {
  madvise(start, bytes, MADV_DONTNEED);
  mprotect(start, bytes, PROT_NONE);
}

void ReleaseAddressSpace(void* start, std::size_t bytes) {
  if (start) munmap(start, bytes);
}

}  // namespace pl
