// NamedHeap: the program's sub-allocator. A pool takes memory from the system
// in large blocks, hands out 8-byte-rounded pieces first fit, and takes a block
// out of its list as soon as every piece in it has been freed. Emptied blocks
// of the pool's own size wait in a bounded reserve for the pool's next growth
// (a page closed and opened again touches no fresh memory); the rest go back
// to the system.
#pragma once

#include <cstddef>
#include <vector>

#include "foundation/memory/memory_poisoning.h"
#include "platform/base/system/windef.h"

class NamedHeap;

// Called before a pool grows, with the pool and at least its block size; the
// result is ignored.
using NamedHeapGrowthHook = int (*)(NamedHeap* heap, DWORD bytes);

// Installs the process-wide growth hook (null removes it); returns the
// previous one.
NamedHeapGrowthHook SetNamedHeapGrowthHook(NamedHeapGrowthHook hook);

// Where pools take their blocks from. Tests install a failing source to check
// the out-of-memory paths (releasing through ReleasePoolBlock); everyone else
// leaves the default (pool_block_source.h).
struct NamedHeapSystemMemory {
  void* (*allocate)(std::size_t bytes);
  void (*release)(void* memory);
};
NamedHeapSystemMemory SetNamedHeapSystemMemory(NamedHeapSystemMemory memory);

// The header of a free piece, in the piece's first 8 bytes. The link is an
// offset from the block's lower bound so that the header fits the smallest
// piece on every platform.
struct FreeChunk {
  static constexpr DWORD kNone = 0xFFFFFFFFu;
  DWORD next;
  DWORD size;
};

// One block of system memory with its free chunks in address order.
struct HeapBlock {
  HeapBlock* next;
  HeapBlock* prev;
  DWORD firstFree;  // offset of the first free chunk, FreeChunk::kNone when full
  BYTE* lower;
  BYTE* upper;
  DWORD freeBytes;
  // No free chunk is larger: a block that cannot serve a request is passed
  // over without walking its chunks. Exact after a walk that found nothing,
  // but for the small chunks at the front (lastSmall), counted as their bound.
  DWORD largestFree;
  // The chunk the last free made or grew (FreeChunk::kNone when none): a
  // free above it starts its walk there, as a page closed frees its pieces
  // mostly in the order they were taken.
  DWORD lastFreed;
  // A free chunk below lastFreed (FreeChunk::kNone when none is known): a
  // free just below lastFreed starts its walk there, as a tree freed from
  // its last child gives its pieces back in falling address order.
  DWORD lowerFreed;
  // For each bound, a free chunk such that it and every free chunk before it
  // hold at most that many bytes (FreeChunk::kNone when none is known): a
  // larger request's first fit lies after it, so its walk starts there.
  // Pieces freed between long-lived small ones leave such chunks at a
  // block's front, the smallest pieces' holes furthest along.
  static constexpr DWORD kSmallChunks[] = {8, 16, 32};
  static constexpr int kSmallBounds = 3;
  DWORD lastSmall[kSmallBounds];

  // Sizes here are already rounded to 8.
  void* Allocate(DWORD size);
  // The first fit when the block's first free chunk is larger than the
  // request, which is how a block being filled serves nearly every request;
  // null otherwise, for Allocate to search.
  void* AllocateFromFirstChunk(DWORD size) {
    if (firstFree == FreeChunk::kNone || ChunkAt(firstFree)->size <= size) return nullptr;
    return Split(&firstFree, size);
  }
  void Deallocate(void* address, DWORD size);
  bool IsEntirelyFree() const { return freeBytes == static_cast<DWORD>(upper - lower); }
  bool Holds(const void* address) const {
    auto* p = static_cast<const BYTE*>(address);
    return p >= lower && p < upper;
  }
  FreeChunk* ChunkAt(DWORD offset) const { return reinterpret_cast<FreeChunk*>(lower + offset); }

 private:
  // Takes size bytes from the front of the chunk the link names, which is
  // larger; the rest stays a free chunk in its place.
  void* Split(DWORD* link, DWORD size) {
    const DWORD offset = *link;
    FreeChunk* chunk = ChunkAt(offset);
    freeBytes -= size;
    FreeChunk* rest = ChunkAt(offset + size);
    pl::UnpoisonMemory(rest, sizeof(FreeChunk));
    rest->next = chunk->next;
    rest->size = chunk->size - size;
    *link = offset + size;
    if (lastFreed == offset) lastFreed = offset + size;
    if (lowerFreed == offset) lowerFreed = offset + size;
    // The rest of a small chunk is smaller still, in its place.
    for (DWORD& front : lastSmall)
      if (front == offset) front = offset + size;
    return chunk;
  }
};

class NamedHeap {
 public:
  // Flag bits.
  static constexpr DWORD kKeepOneEmptyBlock = 0x1;
  static constexpr DWORD kNoGrowthHook = 0x80000000u;
  // The most memory a pool keeps in emptied blocks for its next growth.
  static constexpr DWORD kReserveBytes = 16u << 20;
  // Larger requests cannot be rounded to 8 and fail.
  static constexpr DWORD kLargestRoundable = 0xFFFFFFF8u;

  NamedHeap() { Init(nullptr, 0, 0, 0); }
  NamedHeap(const char16_t* name, DWORD flags, DWORD blockSize, DWORD threshold) {
    Init(name, flags, blockSize, threshold);
  }
  ~NamedHeap() { Destroy(); }
  NamedHeap(const NamedHeap&) = delete;
  NamedHeap& operator=(const NamedHeap&) = delete;

  // Takes no memory: the first Alloc makes the first block. The name is not
  // copied.
  void Init(const char16_t* name, DWORD flags, DWORD blockSize, DWORD threshold);

  // The caller remembers the size and passes it back to Free.
  void* Alloc(DWORD size) {
    // A request the front block's first chunk serves is its first fit, and
    // that block stays where it is.
    if (size - 1 < threshold_ && size <= kLargestRoundable && first_) {
      const DWORD rounded = (size + 7) & ~DWORD{7};
      if (void* piece = first_->AllocateFromFirstChunk(rounded)) {
        pl::PoisonMemory(piece, rounded);
        pl::UnpoisonMemory(piece, size);
        return piece;
      }
    }
    return Search(size);
  }
  // 1, or 0 (and no change) when no block of this pool holds the piece.
  BOOL Free(void* address, DWORD size);

  // For callers that do not keep sizes: the size is stored in front of the
  // piece. Addresses are 8-byte aligned.
  void* AllocCounted(DWORD size);
  void FreeCounted(void* address);
  // A failed reallocation returns null and leaves the old piece valid.
  void* Realloc(void* address, DWORD size);

  // Returns every block (the reserve too) and every descriptor chunk to the
  // system.
  void Destroy();

  const char16_t* Name() const { return name_; }
  DWORD Flags() const { return flags_; }
  DWORD BlockSize() const { return blockSize_; }
  DWORD Threshold() const { return threshold_; }
  // The block list, front first.
  const HeapBlock* FirstBlock() const { return first_; }
  int BlockCount() const;
  // Emptied blocks kept for the next growth.
  int ReserveCount() const;

 private:
  struct DescriptorChunk;

  void* Search(DWORD size);
  HeapBlock* NewBlock(DWORD size);
  HeapBlock* TakeFromReserve();
  void Retire(HeapBlock* block);
  void ReleaseBlock(HeapBlock* block);
  void FreeAllBlocks();
  void Unlink(HeapBlock* block);
  void InsertFront(HeapBlock* block);
  void InsertAfter(HeapBlock* block, HeapBlock* after);
  void Append(HeapBlock* block);
  void MoveTowardFront(HeapBlock* block);
  HeapBlock* FindBlock(const void* address) const;
  bool IndexBlock(HeapBlock* block);
  void UnindexBlock(HeapBlock* block);

  const char16_t* name_;
  DWORD blockSize_;
  DWORD threshold_;
  HeapBlock* first_;
  HeapBlock* last_;
  DWORD flags_;
  HeapBlock* freeDescriptors_;
  DescriptorChunk* descriptorChunks_;
  // Emptied blocks of blockSize_ bytes, linked by next, still indexed.
  HeapBlock* reserve_;
  DWORD reserveBytes_;
  // The blocks by address, so that Free finds a piece's block without walking
  // the list; the list order still decides where pieces are taken from.
  std::vector<HeapBlock*> byAddress_;
  // The block the last search found: the pieces of a page closed go back
  // mostly block by block.
  mutable HeapBlock* lastFound_ = nullptr;
};
