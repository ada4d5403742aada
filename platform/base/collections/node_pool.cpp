/*
 * Allocate pops a node from the free list, carving a new block when the list is empty, and Release
 * pushes the node back for the next Allocate.
 */
#include "platform/base/collections/node_pool.h"

#include <algorithm>
#include <new>

namespace pl {

namespace {
// Rounds up to a multiple of align: 20 with an align of 8 gives 27 / 8 * 8 = 24.
size_t RoundUp(size_t value, size_t align) { return (value + align - 1) / align * align; }
}  // namespace

NodePool::NodePool(size_t nodeSize, size_t nodeAlign, ptrdiff_t blockSize)
    : align_(std::max(nodeAlign, alignof(FreeNode))), blockSize_(blockSize > 0 ? static_cast<size_t>(blockSize) : 1) {
  // An unused node stores a FreeNode in its own memory, so it must be large enough for one; the
  // rounding keeps each following node in the block aligned.
  nodeSize_ = RoundUp(std::max(nodeSize, sizeof(FreeNode)), align_);
  headerSize_ = RoundUp(sizeof(Block), align_);
}

void* NodePool::Allocate() {
  if (free_ == nullptr) {
    auto* raw = static_cast<std::byte*>(::operator new(headerSize_ + nodeSize_ * blockSize_, std::align_val_t(align_)));
    auto* block = new (raw) Block{blocks_};
    blocks_ = block;
    // Chained back to front, so that the block's first node is used first.
    for (size_t i = blockSize_; i-- > 0;) {
      free_ = new (raw + headerSize_ + i * nodeSize_) FreeNode{free_};
    }
  }
  FreeNode* node = free_;
  free_ = node->next;
  return node;
}

void NodePool::Release(void* node) { free_ = new (node) FreeNode{free_}; }

void NodePool::FreeAll() {
  while (blocks_ != nullptr) {
    Block* next = blocks_->next;
    ::operator delete(blocks_, std::align_val_t(align_));
    blocks_ = next;
  }
  free_ = nullptr;
}

}  // namespace pl
