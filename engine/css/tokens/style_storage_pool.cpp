#include "engine/css/tokens/style_storage_pool.h"

#include <mutex>
#include <new>
#include <vector>

#include "platform/base/system/large_pages.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define STYLE_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define STYLE_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define STYLE_POISON(p, n) ((void)(p), (void)(n))
#define STYLE_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace style_storage {

namespace {

constexpr std::size_t kChunkBytes = std::size_t{8} << 20;
// Sizes up to 256 bytes go by steps of 16; larger ones by powers of two up
// to the largest piece kept; beyond that the heap serves.
constexpr std::size_t kStep = 16;
constexpr std::size_t kSmallLimit = 256;
constexpr std::size_t kLargestPiece = std::size_t{16} << 10;
constexpr std::size_t kClassCount = kSmallLimit / kStep + 6;  // + 512 .. 16 KiB

std::size_t ClassOf(std::size_t bytes) {
  if (bytes <= kSmallLimit) return bytes == 0 ? 0 : (bytes - 1) / kStep;
  std::size_t size = kSmallLimit * 2;
  std::size_t index = kSmallLimit / kStep;
  while (size < bytes) {
    size *= 2;
    ++index;
  }
  return index;
}

std::size_t ClassBytes(std::size_t index) {
  if (index < kSmallLimit / kStep) return (index + 1) * kStep;
  return kSmallLimit << (index - kSmallLimit / kStep + 1);
}

struct FreePiece {
  FreePiece* next;
};

class Pool {
 public:
  void* Take(std::size_t bytes) {
    const std::size_t index = ClassOf(bytes);
    const std::size_t size = ClassBytes(index);
    std::lock_guard<std::mutex> lock(mutex_);
    void* piece = free_[index];
    if (piece) {
      STYLE_UNPOISON(piece, size);
      free_[index] = static_cast<FreePiece*>(piece)->next;
    } else {
      if (static_cast<std::size_t>(end_ - next_) < size && !NewChunk()) throw std::bad_alloc();
      piece = next_;
      next_ += size;
      STYLE_UNPOISON(piece, size);
    }
    ++inUse_;
    return piece;
  }

  void Give(void* piece, std::size_t bytes) {
    const std::size_t index = ClassOf(bytes);
    std::lock_guard<std::mutex> lock(mutex_);
    auto* node = static_cast<FreePiece*>(piece);
    node->next = free_[index];
    free_[index] = node;
    STYLE_POISON(reinterpret_cast<char*>(piece) + sizeof(FreePiece), ClassBytes(index) - sizeof(FreePiece));
    --inUse_;
  }

  bool ReleaseChunks() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (inUse_ != 0) return false;
    for (void* chunk : chunks_) {
      STYLE_UNPOISON(chunk, kChunkBytes);
      pl::FreeLargePages(chunk, kChunkBytes);
    }
    chunks_.clear();
    for (FreePiece*& head : free_) head = nullptr;
    next_ = end_ = nullptr;
    return true;
  }

 private:
  bool NewChunk() {
    // The rest of the current chunk serves smaller sizes first.
    while (static_cast<std::size_t>(end_ - next_) >= kStep) {
      std::size_t index = ClassOf(static_cast<std::size_t>(end_ - next_));
      if (ClassBytes(index) > static_cast<std::size_t>(end_ - next_)) --index;
      auto* node = reinterpret_cast<FreePiece*>(next_);
      node->next = free_[index];
      free_[index] = node;
      STYLE_POISON(next_ + sizeof(FreePiece), ClassBytes(index) - sizeof(FreePiece));
      next_ += ClassBytes(index);
    }
    auto* chunk = static_cast<char*>(pl::AllocateLargePages(kChunkBytes));
    if (!chunk) return false;
    chunks_.push_back(chunk);
    STYLE_POISON(chunk, kChunkBytes);
    next_ = chunk;
    end_ = chunk + kChunkBytes;
    return true;
  }

  std::mutex mutex_;
  FreePiece* free_[kClassCount] = {};
  char* next_ = nullptr;
  char* end_ = nullptr;
  std::vector<void*> chunks_;
  std::size_t inUse_ = 0;
};

Pool& ThePool() {
  static Pool* pool = new Pool;  // never destroyed: elements may outlive statics
  return *pool;
}

}  // namespace

void* Allocate(std::size_t bytes) {
  if (bytes > kLargestPiece) return ::operator new(bytes);
  return ThePool().Take(bytes);
}

void Release(void* piece, std::size_t bytes) {
  if (!piece) return;
  if (bytes > kLargestPiece) {
    ::operator delete(piece);
    return;
  }
  ThePool().Give(piece, bytes);
}

bool ReleaseUnusedChunks() { return ThePool().ReleaseChunks(); }

}  // namespace style_storage
