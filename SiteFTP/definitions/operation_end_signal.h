// The end of a channel operation as its waiting thread sees it: the
// library's thread marks it, the waiting one sleeps between its passes but
// wakes at once when the mark comes.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform/base/time/clock.h"

class OperationEndSignal {
 public:
  void Mark() {
    {
      std::lock_guard<std::mutex> hold(mutex_);
      marked_.store(true, std::memory_order_release);
    }
    woken_.notify_all();
  }
  void Clear() { marked_.store(false, std::memory_order_release); }
  bool IsMarked() const { return marked_.load(std::memory_order_acquire); }
  // Sleeps up to ms unless the mark comes first; whether it is set. Under
  // the tests' virtual clock the pass moves that clock instead.
  bool WaitFor(unsigned ms) {
    if (pl::Clock::IsVirtual()) {
      pl::Clock::Sleep(ms);
      return IsMarked();
    }
    std::unique_lock<std::mutex> hold(mutex_);
    return woken_.wait_for(hold, std::chrono::milliseconds(ms), [this] { return IsMarked(); });
  }

 private:
  std::atomic<bool> marked_{false};
  std::mutex mutex_;
  std::condition_variable woken_;
};
