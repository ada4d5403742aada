#include "platform/base/system/large_pages.h"

#include <sys/mman.h>

#include <chrono>
#include <cstdint>
#include <mutex>

namespace pl {

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

std::size_t RoundUp(std::size_t bytes) { return (bytes + kHugePage - 1) / kHugePage * kHugePage; }

std::mutex judgeLock;
HugePageJudge judge;

}  // namespace

bool HugePagesStillAdvised() {
  std::lock_guard hold(judgeLock);
  return judge.Pays();
}

bool AdviseHugePages(void* start, std::size_t bytes) {
  if (!HugePagesStillAdvised() || madvise(start, bytes, MADV_HUGEPAGE) != 0) return false;
  const auto began = std::chrono::steady_clock::now();
  *static_cast<volatile char*>(start) = 0;
  const long long took =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - began).count();
  std::lock_guard hold(judgeLock);
  // The rest of this block is not written yet: it goes to small pages too.
  if (!judge.Record(took)) madvise(start, bytes, MADV_NOHUGEPAGE);
  return true;
}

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
  if (hugePages) AdviseHugePages(block, size);  // only advice: small pages serve as well
  return block;
}

void FreeLargePages(void* block, std::size_t bytes) {
  if (block) munmap(block, RoundUp(bytes));
}

void* ReserveAddressSpace(std::size_t bytes) {
  if (bytes == 0) return nullptr;
  void* range = mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (range == MAP_FAILED) return nullptr;
  // Not written until committed, so not judged here; commits follow the
  // judgement.
  if (HugePagesStillAdvised()) madvise(range, bytes, MADV_HUGEPAGE);
  return range;
}

bool CommitAddressSpace(void* start, std::size_t bytes) {
  if (mprotect(start, bytes, PROT_READ | PROT_WRITE) != 0) return false;
  if (!HugePagesStillAdvised()) madvise(start, bytes, MADV_NOHUGEPAGE);
  return true;
}

void DecommitAddressSpace(void* start, std::size_t bytes) {
  madvise(start, bytes, MADV_DONTNEED);
  mprotect(start, bytes, PROT_NONE);
}

void ReleaseAddressSpace(void* start, std::size_t bytes) {
  if (start) munmap(start, bytes);
}

}  // namespace pl
