#include "testing/wait_for.h"

#include <thread>

bool WaitFor(const std::function<bool()>& condition, const std::function<void()>& between,
             std::chrono::milliseconds patience) {
  const auto until = std::chrono::steady_clock::now() + patience;
  // Each look at another process's windows starts tools of its own: looked
  // at a tenth of a second apart they leave the cores to the program. The
  // test's own program answers sooner when its messages are pumped often.
  const auto pause = between ? std::chrono::milliseconds(5) : std::chrono::milliseconds(100);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > until) return false;
    if (between) between();
    std::this_thread::sleep_for(pause);
  }
  return true;
}
