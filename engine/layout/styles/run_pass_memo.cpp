#include "engine/layout/styles/run_pass_memo.h"

#include <atomic>

std::uint64_t NextRunPassStamp() {
  // 0 is a new slot's stamp.
  static std::atomic<std::uint64_t> last{0};
  return last.fetch_add(1, std::memory_order_relaxed) + 1;
}
