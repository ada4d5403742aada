/*
 * A handle is a pointer to a heap record that holds the requested size, a lock count and the
 * separately allocated bytes. Locking counts up and returns the bytes, which do not move;
 * unlocking counts down.
 */
#include "platform/base/system/global_memory.h"

#include <cstdlib>
#include <cstring>

#include "platform/base/system/last_error.h"
#include "platform/base/system/winerror.h"

namespace {

struct Block {
  SIZE_T size;
  int locks;
  unsigned char* bytes;
};

Block* AsBlock(HGLOBAL h) { return reinterpret_cast<Block*>(h); }

}  // namespace

HGLOBAL GlobalAlloc(UINT uFlags, SIZE_T dwBytes) {
  // One byte stands in for zero, as malloc(0) may return null, which would look like a failure.
  auto* bytes = static_cast<unsigned char*>(std::malloc(dwBytes ? dwBytes : 1));
  if (!bytes) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if (uFlags & GMEM_ZEROINIT) std::memset(bytes, 0, dwBytes ? dwBytes : 1);
  return reinterpret_cast<HGLOBAL>(new Block{dwBytes, 0, bytes});
}

LPVOID GlobalLock(HGLOBAL hMem) {
  Block* block = AsBlock(hMem);
  if (!block) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  ++block->locks;
  return block->bytes;
}

BOOL GlobalUnlock(HGLOBAL hMem) {
  Block* block = AsBlock(hMem);
  if (!block || block->locks == 0) {
    SetLastError(block ? ERROR_NOT_LOCKED : ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // TRUE means still locked: after two locks, the first unlock returns TRUE, the second FALSE.
  return --block->locks > 0 ? TRUE : FALSE;
}

SIZE_T GlobalSize(HGLOBAL hMem) {
  const Block* block = AsBlock(hMem);
  return block ? block->size : 0;
}

HGLOBAL GlobalFree(HGLOBAL hMem) {
  Block* block = AsBlock(hMem);
  if (!block) return nullptr;
  std::free(block->bytes);
  delete block;
  return nullptr;
}
