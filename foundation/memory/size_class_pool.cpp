#include "foundation/memory/size_class_pool.h"

#include <algorithm>
#include <mutex>
#include <new>
#include <thread>

#include "platform/base/system/large_pages.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define POOL_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define POOL_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define POOL_POISON(p, n) ((void)(p), (void)(n))
#define POOL_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace {

constexpr std::size_t kSmallLimit = SizeClassPool::kSmallLimit;

std::size_t ClassOf(std::size_t bytes) {
  if (bytes <= kSmallLimit) return bytes == 0 ? 0 : (bytes - 1) / SizeClassPool::kStep;
  std::size_t size = kSmallLimit * 2;
  std::size_t index = kSmallLimit / SizeClassPool::kStep;
  while (size < bytes) {
    size *= 2;
    ++index;
  }
  return index;
}

std::size_t ClassBytes(std::size_t index) {
  if (index < kSmallLimit / SizeClassPool::kStep) return (index + 1) * SizeClassPool::kStep;
  return kSmallLimit << (index - kSmallLimit / SizeClassPool::kStep + 1);
}

// Apart from lock(), so that taking a free lock (nearly always the case)
// needs none of the registers a call does.
[[gnu::noinline]] void WaitToTake(std::atomic_flag& held) {
  while (held.test_and_set(std::memory_order_acquire)) std::this_thread::yield();
}

// A piece beyond the largest the pool keeps: apart from Allocate for the
// same reason.
[[gnu::noinline]] void* AllocateApart(std::size_t bytes, bool ownMapping) {
  if (!ownMapping) return ::operator new(bytes);
  void* mapping = pl::AllocateLargePages(bytes);
  if (!mapping) throw std::bad_alloc();
  return mapping;
}

}  // namespace

void SizeClassPool::Lock::lock() {
  if (held_.test_and_set(std::memory_order_acquire)) WaitToTake(held_);
}

SizeClassPool::SizeClassPool(std::size_t chunkBytes, std::size_t largestPiece, bool releaseWhenEmpty)
    : chunkBytes_(chunkBytes),
      largestPiece_(std::min(largestPiece, chunkBytes / 2)),
      releaseWhenEmpty_(releaseWhenEmpty) {}

SizeClassPool::~SizeClassPool() { FreeChunks(); }

[[gnu::always_inline]] inline void* SizeClassPool::TakeHeld(std::size_t index) {
  void* piece = free_[index];
  if (piece) {
    POOL_UNPOISON(piece, ClassBytes(index));
    free_[index] = static_cast<FreePiece*>(piece)->next;
  } else {
    const std::size_t size = ClassBytes(index);
    if (static_cast<std::size_t>(end_ - next_) < size) return CarveFromNewChunk(index);
    piece = next_;
    next_ += size;
    POOL_UNPOISON(piece, size);
  }
  ++inUse_;
  lock_.unlock();
  return piece;
}

void* SizeClassPool::Allocate(std::size_t bytes) {
  // A size of 0 wraps around and goes the long way.
  if (bytes - 1 < kSmallLimit && bytes <= largestPiece_ && lock_.try_lock()) return TakeHeld((bytes - 1) / kStep);
  return AllocateAnyway(bytes);
}

[[gnu::noinline]] void* SizeClassPool::AllocateAnyway(std::size_t bytes) {
  if (bytes > largestPiece_) return AllocateApart(bytes, IsOwnMapping(bytes));
  const std::size_t index = ClassOf(bytes);
  lock_.lock();
  return TakeHeld(index);
}

[[gnu::noinline]] void* SizeClassPool::CarveFromNewChunk(std::size_t index) {
  std::lock_guard<Lock> hold(lock_, std::adopt_lock);
  if (!NewChunk()) throw std::bad_alloc();
  const std::size_t size = ClassBytes(index);
  void* piece = next_;
  next_ += size;
  POOL_UNPOISON(piece, size);
  ++inUse_;
  return piece;
}

void* SizeClassPool::TryAllocate(std::size_t bytes) noexcept {
  try {
    return Allocate(bytes);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void SizeClassPool::Release(void* piece, std::size_t bytes) {
  if (!piece) return;
  if (bytes > largestPiece_) {
    if (IsOwnMapping(bytes))
      pl::FreeLargePages(piece, bytes);
    else
      ::operator delete(piece);
    return;
  }
  const std::size_t index = ClassOf(bytes);
  std::lock_guard<Lock> hold(lock_);
  auto* node = static_cast<FreePiece*>(piece);
  node->next = free_[index];
  free_[index] = node;
  POOL_POISON(reinterpret_cast<char*>(piece) + sizeof(FreePiece), ClassBytes(index) - sizeof(FreePiece));
  if (--inUse_ == 0 && releaseWhenEmpty_) FreeChunks();
}

bool SizeClassPool::ReleaseUnusedChunks() {
  std::lock_guard<Lock> hold(lock_);
  if (inUse_ != 0) return false;
  FreeChunks();
  return true;
}

std::size_t SizeClassPool::ChunkCount() {
  std::lock_guard<Lock> hold(lock_);
  return chunks_.size();
}

void SizeClassPool::FreeChunks() {
  for (void* chunk : chunks_) {
    POOL_UNPOISON(chunk, chunkBytes_);
    pl::FreeLargePages(chunk, chunkBytes_);
  }
  chunks_.clear();
  for (FreePiece*& head : free_) head = nullptr;
  next_ = end_ = nullptr;
}

// Out of Allocate, whose usual path then saves no registers.
[[gnu::noinline]] bool SizeClassPool::NewChunk() {
  // The rest of the current chunk serves smaller sizes first.
  while (static_cast<std::size_t>(end_ - next_) >= kStep) {
    std::size_t index = ClassOf(static_cast<std::size_t>(end_ - next_));
    if (ClassBytes(index) > static_cast<std::size_t>(end_ - next_)) --index;
    POOL_UNPOISON(next_, sizeof(FreePiece));
    auto* node = reinterpret_cast<FreePiece*>(next_);
    node->next = free_[index];
    free_[index] = node;
    POOL_POISON(next_ + sizeof(FreePiece), ClassBytes(index) - sizeof(FreePiece));
    next_ += ClassBytes(index);
  }
  // A huge page is zeroed whole at its first write, some milliseconds here:
  // the first chunk is left to small pages, so that a pool with a blank
  // page's few pieces costs a few small pages.
  auto* chunk = static_cast<char*>(pl::AllocateLargePages(chunkBytes_, !chunks_.empty()));
  if (!chunk) return false;
  chunks_.push_back(chunk);
  POOL_POISON(chunk, chunkBytes_);
  next_ = chunk;
  end_ = chunk + chunkBytes_;
  return true;
}
