/*
 * Function-local statics build each pool once, on its first call, even when threads race.
 */
#include "foundation/memory/program_heaps.h"

namespace {

// Must equal kPoolBlockBytes for the blocks to come from 2 MB regions, not malloc.
constexpr DWORD kBlockSize = 65536;
constexpr DWORD kThreshold = 49152;

}  // namespace

NamedHeap& RunTextHeap() {
  static NamedHeap heap(u"_Corvel_RunText", 0, kBlockSize, kThreshold);
  return heap;
}

NamedHeap& RunAttrHeap() {
  static NamedHeap heap(u"_Corvel_RunAttr/RunProps", 0, kBlockSize, kThreshold);
  return heap;
}

NamedHeap& TagItemHeap() {
  static NamedHeap heap(u"_Utility_TagItem", 0, kBlockSize, kThreshold);
  return heap;
}

NamedHeap& JavaScriptHeap() {
  static NamedHeap heap(u"_NscpJavaScript", 0, kBlockSize, kThreshold);
  return heap;
}
