// Nodes of the framework's lists and maps, allocated in blocks of a fixed
// number of nodes (the containers' block size) and reused through a free list;
// all blocks go back to the heap together when a container empties.
#pragma once

#include <cstddef>

namespace pl {

class NodePool {
 public:
  NodePool(size_t nodeSize, size_t nodeAlign, ptrdiff_t blockSize);
  ~NodePool() { FreeAll(); }
  NodePool(const NodePool&) = delete;
  NodePool& operator=(const NodePool&) = delete;

  // Uninitialised room for one node.
  void* Allocate();
  // The node must have been destroyed.
  void Release(void* node);
  // Every node must have been destroyed.
  void FreeAll();

 private:
  struct Block {
    Block* next;
  };
  struct FreeNode {
    FreeNode* next;
  };

  size_t nodeSize_;
  size_t align_;
  size_t headerSize_;
  size_t blockSize_;
  Block* blocks_ = nullptr;
  FreeNode* free_ = nullptr;
};

}  // namespace pl
