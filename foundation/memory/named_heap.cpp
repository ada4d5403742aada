/*
 * Hands out pieces from large blocks of system memory, each with its own address-ordered list of
 * free chunks. Search tries the linked blocks from the front and makes a new one when none can
 * serve; Free finds the owning block by address, merges the piece with its free neighbours, and
 * keeps, reserves or releases a block that has become empty. Blocks in use are both in the linked
 * list and in byAddress_, and the two must change together. The caller supplies the size again on
 * Free, while the counted calls store it ahead of the piece.
 */
#include "foundation/memory/named_heap.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <new>
#include <utility>

#include "foundation/memory/memory_poisoning.h"
#include "foundation/memory/pool_block_source.h"

namespace {

// Both globals are shared by all heaps in the process.
NamedHeapGrowthHook gGrowthHook = nullptr;
NamedHeapSystemMemory gSystemMemory = {&AllocatePoolBlock, &ReleasePoolBlock};

constexpr DWORD kDescriptorsPerChunk = 42;
// The counted interface keeps its 32-bit count in the last 4 bytes of an
// 8-byte header, so that counted pieces stay 8-byte aligned.
constexpr DWORD kCountHeader = 8;

// Every size is rounded up to a multiple of 8; a request of 0 takes the
// smallest piece so that it never overlaps a free chunk.
DWORD RoundSize(DWORD size) { return size == 0 ? 8 : (size + 7) & ~DWORD{7}; }

}  // namespace

NamedHeapGrowthHook SetNamedHeapGrowthHook(NamedHeapGrowthHook hook) { return std::exchange(gGrowthHook, hook); }

// Blocks are released through whichever pair is installed at that time, so a swap while a heap
// still holds memory must bring a release that accepts the old allocations.
NamedHeapSystemMemory SetNamedHeapSystemMemory(NamedHeapSystemMemory memory) {
  return std::exchange(gSystemMemory, memory);
}

// ---- HeapBlock ------------------------------------------------------------

void* HeapBlock::Allocate(DWORD size) {
  // largestFree is an upper bound, not an exact size: taking a chunk leaves it as it is, and a
  // walk that fails lowers it. A value below the request therefore proves that no chunk fits.
  if (freeBytes < size || largestFree < size) return nullptr;
  // The walk starts after the furthest front of chunks too small for the
  // request. Every chunk before the one it stands on holds at most
  // `largest` bytes, so it extends each front whose bound is not below that.
  int bound = kSmallBounds - 1;
  while (bound >= 0 && (kSmallChunks[bound] >= size || lastSmall[bound] == FreeChunk::kNone)) --bound;
  // lastSmall[i] is the last chunk of a run from the list head in which no chunk exceeds
  // kSmallChunks[i]. A run whose bound is below the request can be skipped whole.
  DWORD previous = bound < 0 ? FreeChunk::kNone : lastSmall[bound];
  DWORD largest = bound < 0 ? 0 : kSmallChunks[bound];
  DWORD* link = previous == FreeChunk::kNone ? &firstFree : &ChunkAt(previous)->next;
  for (DWORD offset = *link; offset != FreeChunk::kNone;) {
    FreeChunk* chunk = ChunkAt(offset);
    largest = std::max(largest, chunk->size);
    if (chunk->size > size) return Split(link, size);
    if (chunk->size == size) {
      freeBytes -= size;
      *link = chunk->next;
      // The chunk leaves the free list, so the hints and fronts that name it must go, or a later
      // walk would start inside a piece in use.
      if (lastFreed == offset) lastFreed = FreeChunk::kNone;
      if (lowerFreed == offset) lowerFreed = FreeChunk::kNone;
      for (DWORD& front : lastSmall)
        if (front == offset) front = previous;
      return chunk;
    }
    // Every chunk up to this one is at most `largest`, so each front with that bound or a higher
    // one may reach here; it never moves backward.
    for (int i = kSmallBounds - 1; i >= 0 && kSmallChunks[i] >= largest; --i)
      if (lastSmall[i] == FreeChunk::kNone || lastSmall[i] < offset) lastSmall[i] = offset;
    previous = offset;
    link = &chunk->next;
    offset = chunk->next;
  }
  // The walk reached the end without a fit, so the bound can be tightened to what was seen or
  // skipped.
  largestFree = largest;
  return nullptr;
}

void HeapBlock::Deallocate(void* address, DWORD size) {
  freeBytes += size;
  const DWORD offset = static_cast<DWORD>(static_cast<BYTE*>(address) - lower);
  pl::PoisonMemory(address, size);

  // Starts from a recently freed chunk when one lies below the piece, which shortens the walk for
  // frees at nearby addresses.
  DWORD start = FreeChunk::kNone;
  if (lastFreed != FreeChunk::kNone && lastFreed < offset)
    start = lastFreed;
  else if (lowerFreed != FreeChunk::kNone && lowerFreed < offset)
    start = lowerFreed;
  // After a start from a hint, kNone means that the chunk below is not known. That is harmless: it
  // only clears a hint or front, and later walks begin at the head.
  DWORD belowBefore = FreeChunk::kNone;
  DWORD before = start;
  DWORD after = start == FreeChunk::kNone ? firstFree : ChunkAt(start)->next;
  while (after != FreeChunk::kNone && after < offset) {
    belowBefore = before;
    before = after;
    after = ChunkAt(after)->next;
  }

  DWORD covering;
  DWORD belowCovering;
  // With free chunks at 0 (16 bytes) and 40 (8 bytes), freeing 24 bytes at 16 grows the first to
  // 40 here; the step below then joins the other, leaving one chunk of 48.
  if (before != FreeChunk::kNone && before + ChunkAt(before)->size == offset) {
    ChunkAt(before)->size += size;
    covering = before;
    belowCovering = belowBefore;
  } else {
    belowCovering = before;
    FreeChunk* chunk = ChunkAt(offset);
    // The chunk header lives in the freed memory itself, so those bytes must be accessible again
    // before they are written.
    pl::UnpoisonMemory(chunk, sizeof(FreeChunk));
    chunk->next = after;
    chunk->size = size;
    (before == FreeChunk::kNone ? firstFree : ChunkAt(before)->next) = offset;
    covering = offset;
  }

  FreeChunk* chunk = ChunkAt(covering);
  if (after != FreeChunk::kNone && covering + chunk->size == after) {
    FreeChunk* next = ChunkAt(after);
    chunk->size += next->size;
    chunk->next = next->next;
    // The absorbed header is now ordinary free space; it is poisoned only after its size and link
    // have been read.
    pl::PoisonMemory(next, sizeof(FreeChunk));
  }
  largestFree = std::max(largestFree, chunk->size);
  lastFreed = covering;
  lowerFreed = belowCovering;
  // A chunk made or grown inside a front of small chunks may be too large
  // for it, which ends the front just below, or may have taken in the
  // front's last chunk.
  for (int i = 0; i < kSmallBounds; ++i) {
    DWORD& front = lastSmall[i];
    // A chunk beyond the front leaves it valid, since the front only describes chunks up to its
    // own end.
    if (front == FreeChunk::kNone || covering > front) continue;
    if (chunk->size > kSmallChunks[i])
      front = belowCovering;
    else if (covering + chunk->size > front)
      front = covering;
  }
}

// ---- NamedHeap ------------------------------------------------------------

struct NamedHeap::DescriptorChunk {
  // Chunks stay linked here until Destroy, while their descriptors circulate through
  // freeDescriptors_.
  DescriptorChunk* next;
  DWORD count;
  HeapBlock descriptors[kDescriptorsPerChunk];
};

// Resets the lists without releasing anything, so the heap must hold no blocks when this runs.
void NamedHeap::Init(const char16_t* name, DWORD flags, DWORD blockSize, DWORD threshold) {
  name_ = name ? name : u"<<unnamed>>";
  flags_ = flags;
  blockSize_ = blockSize;
  // With the threshold capped at the block size, any request that shares blocks is sure to fit in
  // a fresh one.
  threshold_ = std::min(blockSize, threshold);
  first_ = nullptr;
  last_ = nullptr;
  freeDescriptors_ = nullptr;
  descriptorChunks_ = nullptr;
  reserve_ = nullptr;
  reserveBytes_ = 0;
  byAddress_.clear();
  lastFound_ = nullptr;
}

int NamedHeap::BlockCount() const {
  int count = 0;
  for (const HeapBlock* b = first_; b; b = b->next) ++count;
  return count;
}

int NamedHeap::ReserveCount() const {
  int count = 0;
  for (const HeapBlock* b = reserve_; b; b = b->next) ++count;
  return count;
}

void* NamedHeap::Search(DWORD size) {
  if (size > kLargestRoundable) return nullptr;
  const DWORD rounded = RoundSize(size);

  void* piece = nullptr;
  if (size <= threshold_) {
    for (HeapBlock* block = first_; block; block = block->next) {
      piece = block->Allocate(rounded);
      if (piece) {
        MoveTowardFront(block);
        break;
      }
    }
  }

  if (!piece) {
    // Runs before NewBlock, so the hook is also told when the reserve then supplies the block or
    // the allocation fails.
    if (!(flags_ & kNoGrowthHook) && gGrowthHook) gGrowthHook(this, std::max(size, blockSize_));
    // A request above the threshold gets a block of its own size, which it fills completely.
    HeapBlock* block = NewBlock(size > threshold_ ? size : blockSize_);
    if (!block) return nullptr;
    piece = block->Allocate(rounded);
    if (block->freeBytes != 0) {
      InsertFront(block);
    } else {
      // A full block goes behind the busy ones, ahead of any empty block kept
      // at the end.
      HeapBlock* busy = last_;
      while (busy && busy->IsEntirelyFree()) busy = busy->prev;
      if (busy)
        InsertAfter(block, busy);
      else
        InsertFront(block);
    }
  }

  // The rounding tail stays poisoned: for 13 bytes a piece of 16 is taken, and its last 3 bytes
  // still trap an overrun under the sanitizer.
  pl::PoisonMemory(piece, rounded);
  pl::UnpoisonMemory(piece, size);
  return piece;
}

// The size must be the one given at allocation, because it decides how many bytes return to the
// free list. An address in no indexed block, a misaligned one or a range past the block's end
// returns 0 and changes nothing.
BOOL NamedHeap::Free(void* address, DWORD size) {
  HeapBlock* block = FindBlock(address);
  if (!block || size > kLargestRoundable) return 0;
  const DWORD rounded = RoundSize(size);
  const auto offset = static_cast<std::size_t>(static_cast<BYTE*>(address) - block->lower);
  if (offset % 8 != 0 || offset + rounded > static_cast<std::size_t>(block->upper - block->lower)) return 0;

  block->Deallocate(address, rounded);
  if (block->IsEntirelyFree()) {
    // Unlinked before last_ is examined; otherwise a block already at the end would see itself as
    // the empty block being kept.
    Unlink(block);
    if ((flags_ & kKeepOneEmptyBlock) && (!last_ || !last_->IsEntirelyFree()))
      Append(block);
    else
      Retire(block);
    return 1;
  }
  MoveTowardFront(block);
  return 1;
}

void* NamedHeap::AllocCounted(DWORD size) {
  // Leaves room for the header, so the addition below cannot pass the largest size that can be
  // rounded.
  if (size > kLargestRoundable - kCountHeader) return nullptr;
  auto* piece = static_cast<BYTE*>(Alloc(size + kCountHeader));
  if (!piece) return nullptr;
  // For 20 bytes, 28 are requested, the count 20 goes into bytes 4 to 7, and the caller gets the
  // address of byte 8.
  std::memcpy(piece + kCountHeader - sizeof(DWORD), &size, sizeof(DWORD));
  return piece + kCountHeader;
}

static DWORD StoredCount(const void* address) {
  DWORD count;
  std::memcpy(&count, static_cast<const BYTE*>(address) - sizeof(DWORD), sizeof(DWORD));
  return count;
}

void NamedHeap::FreeCounted(void* address) {
  if (!address) return;
  // Steps back to the true start and adds the header again, so Free receives the same address and
  // size that Alloc dealt with.
  Free(static_cast<BYTE*>(address) - kCountHeader, StoredCount(address) + kCountHeader);
}

void* NamedHeap::Realloc(void* address, DWORD size) {
  if (size == 0) {
    FreeCounted(address);
    return nullptr;
  }
  // The contents always move to a new piece, even when shrinking. If that allocation fails, the
  // old piece is untouched and still belongs to the caller.
  void* fresh = AllocCounted(size);
  if (!fresh) return nullptr;
  if (address) {
    std::memcpy(fresh, address, std::min(StoredCount(address), size));
    FreeCounted(address);
  }
  return fresh;
}

void NamedHeap::Destroy() {
  // Blocks go first, because their descriptors live in the chunks released below.
  FreeAllBlocks();
  while (DescriptorChunk* chunk = descriptorChunks_) {
    descriptorChunks_ = chunk->next;
    gSystemMemory.release(chunk);
  }
  freeDescriptors_ = nullptr;
}

HeapBlock* NamedHeap::NewBlock(DWORD size) {
  if (size == blockSize_ && reserve_) {
    if (HeapBlock* block = TakeFromReserve()) return block;
  }
  if (!freeDescriptors_) {
    auto* chunk = static_cast<DescriptorChunk*>(gSystemMemory.allocate(sizeof(DescriptorChunk)));
    if (!chunk) return nullptr;
    chunk->next = descriptorChunks_;
    chunk->count = kDescriptorsPerChunk;
    descriptorChunks_ = chunk;
    for (HeapBlock& descriptor : chunk->descriptors) {
      descriptor.next = freeDescriptors_;
      freeDescriptors_ = &descriptor;
    }
  }
  if (size > kLargestRoundable) return nullptr;
  const DWORD rounded = RoundSize(size);
  // The descriptor is only looked at here and leaves the free list once memory and index entry are
  // both secured, so a failure needs no undoing.
  HeapBlock* block = freeDescriptors_;
  auto* memory = static_cast<BYTE*>(gSystemMemory.allocate(rounded));
  if (!memory) return nullptr;
  block->lower = memory;
  block->upper = memory + rounded;
  if (!IndexBlock(block)) {
    gSystemMemory.release(memory);
    return nullptr;
  }
  freeDescriptors_ = block->next;

  block->next = nullptr;
  block->prev = nullptr;
  block->freeBytes = rounded;
  block->largestFree = rounded;
  block->firstFree = 0;
  block->lastFreed = FreeChunk::kNone;
  block->lowerFreed = FreeChunk::kNone;
  std::fill(std::begin(block->lastSmall), std::end(block->lastSmall), FreeChunk::kNone);
  pl::PoisonMemory(memory, rounded);
  // Only the header of the single chunk that spans the block is opened for writing.
  pl::UnpoisonMemory(memory, sizeof(FreeChunk));
  block->ChunkAt(0)->next = FreeChunk::kNone;
  block->ChunkAt(0)->size = rounded;
  return block;
}

// A reserved block is still one free chunk over all its bytes. It is out of
// the index while reserved, so that a stray free into it is refused.
HeapBlock* NamedHeap::TakeFromReserve() {
  HeapBlock* block = reserve_;
  // Indexing can fail, so it comes before the block leaves the reserve; on failure the reserve is
  // unchanged and NewBlock turns to the system.
  if (!IndexBlock(block)) return nullptr;
  reserve_ = block->next;
  reserveBytes_ -= static_cast<DWORD>(block->upper - block->lower);
  block->next = nullptr;
  block->prev = nullptr;
  return block;
}

// An emptied block of the pool's own size waits for the next growth while
// the reserve has room; any other goes back to the system.
void NamedHeap::Retire(HeapBlock* block) {
  const auto bytes = static_cast<DWORD>(block->upper - block->lower);
  // Blocks have rounded sizes, so the pool's size is rounded too: a blockSize_ of 1001 matches
  // blocks of 1008 bytes.
  if (bytes != RoundSize(blockSize_) || reserveBytes_ + bytes > kReserveBytes) {
    ReleaseBlock(block);
    return;
  }
  // The caller has already unlinked the block, so its next field is free to chain the reserve.
  UnindexBlock(block);
  block->next = reserve_;
  block->prev = nullptr;
  reserve_ = block;
  reserveBytes_ += bytes;
}

void NamedHeap::ReleaseBlock(HeapBlock* block) {
  UnindexBlock(block);
  // The system allocator may reuse this range, so no poison may remain on it.
  pl::UnpoisonMemory(block->lower, static_cast<std::size_t>(block->upper - block->lower));
  gSystemMemory.release(block->lower);
  block->next = freeDescriptors_;
  freeDescriptors_ = block;
}

void NamedHeap::FreeAllBlocks() {
  // Emptying the index first spares each ReleaseBlock an erase from the middle of the vector.
  // Pieces still handed out become invalid here.
  byAddress_.clear();
  lastFound_ = nullptr;
  while (HeapBlock* block = first_) {
    first_ = block->next;
    ReleaseBlock(block);
  }
  last_ = nullptr;
  while (HeapBlock* block = reserve_) {
    reserve_ = block->next;
    ReleaseBlock(block);
  }
  reserveBytes_ = 0;
}

void NamedHeap::Unlink(HeapBlock* block) {
  (block->prev ? block->prev->next : first_) = block->next;
  (block->next ? block->next->prev : last_) = block->prev;
  block->next = block->prev = nullptr;
}

void NamedHeap::InsertFront(HeapBlock* block) {
  block->prev = nullptr;
  block->next = first_;
  (first_ ? first_->prev : last_) = block;
  first_ = block;
}

void NamedHeap::InsertAfter(HeapBlock* block, HeapBlock* after) {
  block->prev = after;
  block->next = after->next;
  (after->next ? after->next->prev : last_) = block;
  after->next = block;
}

void NamedHeap::Append(HeapBlock* block) {
  if (last_)
    InsertAfter(block, last_);
  else
    InsertFront(block);
}

// A block that serves or receives a piece moves one place toward the front, so
// that busy blocks drift forward by repeated use.
void NamedHeap::MoveTowardFront(HeapBlock* block) {
  HeapBlock* before = block->prev;
  if (!before) return;
  Unlink(block);
  if (before->prev)
    InsertAfter(block, before->prev);
  else
    InsertFront(block);
}

namespace {

bool LowerBelow(const HeapBlock* block, const BYTE* address) { return block->lower < address; }

}  // namespace

HeapBlock* NamedHeap::FindBlock(const void* address) const {
  if (lastFound_ && lastFound_->Holds(address)) return lastFound_;
  auto* p = static_cast<const BYTE*>(address);
  // The last block starting at or below the address.
  auto it = std::upper_bound(byAddress_.begin(), byAddress_.end(), p,
                             [](const BYTE* a, const HeapBlock* block) { return a < block->lower; });
  // With blocks starting at 1000 and 5000, address 4000 selects the one at 1000, and Holds then
  // decides whether it really lies inside; an address below 1000 has no candidate.
  if (it == byAddress_.begin()) return nullptr;
  HeapBlock* block = *(it - 1);
  if (!block->Holds(address)) return nullptr;
  lastFound_ = block;
  return block;
}

bool NamedHeap::IndexBlock(HeapBlock* block) {
  try {
    // Inserts at the sorted position that the binary searches rely on. Growing the vector may
    // throw, which is turned into false so that callers can back out.
    byAddress_.insert(std::lower_bound(byAddress_.begin(), byAddress_.end(), block->lower, LowerBelow), block);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

void NamedHeap::UnindexBlock(HeapBlock* block) {
  // A stale cache entry would let FindBlock accept addresses in a block that is reserved or
  // released.
  if (lastFound_ == block) lastFound_ = nullptr;
  auto it = std::lower_bound(byAddress_.begin(), byAddress_.end(), block->lower, LowerBelow);
  // The block may be absent, as reserved blocks are and all blocks once FreeAllBlocks has cleared
  // the index, so the match is checked before erasing.
  if (it != byAddress_.end() && *it == block) byAddress_.erase(it);
}
