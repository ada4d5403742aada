// Marks pool memory that is not handed out, so that AddressSanitizer reports a
// use after free or an overflow inside a pool as it does for the general heap.
// Without the sanitizer these cost nothing.
#pragma once

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__) || (defined(QUILLORY_ASAN) && QUILLORY_ASAN)
#include <sanitizer/asan_interface.h>
#define QUILLORY_POISONS_MEMORY 1
#endif

namespace pl {

inline void PoisonMemory([[maybe_unused]] const void* address, [[maybe_unused]] std::size_t bytes) {
#ifdef QUILLORY_POISONS_MEMORY
  ASAN_POISON_MEMORY_REGION(address, bytes);
#endif
}

inline void UnpoisonMemory([[maybe_unused]] const void* address, [[maybe_unused]] std::size_t bytes) {
#ifdef QUILLORY_POISONS_MEMORY
  ASAN_UNPOISON_MEMORY_REGION(address, bytes);
#endif
}

}  // namespace pl
