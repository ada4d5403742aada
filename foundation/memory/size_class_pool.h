// SizeClassPool: pieces of many small sizes carved from large chunks (huge
// pages where the system offers them), freed pieces kept by size for the
// next request. What a page's parse or layout makes by the ten thousand then
// neither calls the heap for each piece nor faults in fresh memory a page at
// a time.
#pragma once

#include <atomic>
#include <cstddef>
#include <vector>

class SizeClassPool {
 public:
  // Sizes up to 1 KiB go by steps of 16, so that the few hundred bytes of a
  // layout item do not take twice their room; larger ones by powers of two
  // up to the largest piece the pool keeps (at most half a chunk); beyond
  // that the heap serves, but a piece of half a chunk or more (a long page's
  // tables) is a mapping of its own in huge pages.
  static constexpr std::size_t kStep = 16;
  static constexpr std::size_t kSmallLimit = 1024;

  // chunkBytes: how much memory the pool takes from the system at a time.
  // With releaseWhenEmpty the chunks go back as soon as no piece is in use.
  SizeClassPool(std::size_t chunkBytes, std::size_t largestPiece, bool releaseWhenEmpty);
  ~SizeClassPool();
  SizeClassPool(const SizeClassPool&) = delete;
  SizeClassPool& operator=(const SizeClassPool&) = delete;

  // Uninitialised room for bytes, aligned to 16.
  void* Allocate(std::size_t bytes);
  // The same, null when no memory is left: for nothrow operator new.
  void* TryAllocate(std::size_t bytes) noexcept;
  // Takes back a piece of Allocate with the same size (null is ignored).
  void Release(void* piece, std::size_t bytes);
  // Gives the chunks back to the system when no piece is in use; false (and
  // nothing freed) while some are.
  bool ReleaseUnusedChunks();

  std::size_t ChunkCount();

 private:
  struct FreePiece {
    FreePiece* next;
  };
  // Pieces are taken and given back a few instructions apart, nearly always
  // by one thread: spinning costs less than a mutex's calls.
  class Lock {
   public:
    void lock();
    bool try_lock() { return !held_.test_and_set(std::memory_order_acquire); }
    void unlock() { held_.clear(std::memory_order_release); }

   private:
    std::atomic_flag held_;
  };
  static constexpr std::size_t kClassCount = kSmallLimit / kStep + 22;  // + 2 KiB .. 4 GiB

  bool IsOwnMapping(std::size_t bytes) const { return bytes >= chunkBytes_ / 2; }
  // Allocate's paths apart from the usual one (a free piece of a small size
  // taken under a free lock), which then needs no registers saved.
  void* AllocateAnyway(std::size_t bytes);
  // A piece of the class, free or carved from the chunk (a new one when the
  // rest is too small); called with the lock held, which they release.
  void* TakeHeld(std::size_t index);
  void* CarveFromNewChunk(std::size_t index);
  bool NewChunk();
  void FreeChunks();

  const std::size_t chunkBytes_;
  const std::size_t largestPiece_;
  const bool releaseWhenEmpty_;
  Lock lock_;
  FreePiece* free_[kClassCount] = {};
  char* next_ = nullptr;
  char* end_ = nullptr;
  std::vector<void*> chunks_;
  std::size_t inUse_ = 0;
};

// Standard containers whose storage comes from the pool Pool() returns.
template <typename T, SizeClassPool& (*Pool)()>
struct SizeClassPoolAllocator {
  using value_type = T;
  template <typename U>
  struct rebind {
    using other = SizeClassPoolAllocator<U, Pool>;
  };
  SizeClassPoolAllocator() = default;
  template <typename U>
  SizeClassPoolAllocator(const SizeClassPoolAllocator<U, Pool>&) {}
  T* allocate(std::size_t count) { return static_cast<T*>(Pool().Allocate(count * sizeof(T))); }
  void deallocate(T* items, std::size_t count) { Pool().Release(items, count * sizeof(T)); }
  template <typename U>
  bool operator==(const SizeClassPoolAllocator<U, Pool>&) const {
    return true;
  }
};
