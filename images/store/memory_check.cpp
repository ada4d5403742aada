/*
 * Sums two figures from /proc/meminfo afresh on each call and compares them with the request.
 */
#include "images/store/memory_check.h"

#include <fstream>
#include <sstream>
#include <string>

namespace {

// The kernel's MemAvailable and SwapFree, in bytes.
std::uint64_t AvailableMemoryAndSwap() {
  std::ifstream meminfo("/proc/meminfo");
  std::string line;
  std::uint64_t total = 0;
  // If the file cannot be opened, the total stays 0 and only a request for 0 bytes passes.
  while (std::getline(meminfo, line)) {
    std::istringstream fields(line);
    std::string name;
    std::uint64_t kilobytes = 0;
    fields >> name >> kilobytes;
    if (name == "MemAvailable:" || name == "SwapFree:") total += kilobytes * 1024;
  }
  return total;
}

}  // namespace

bool HasEnoughMemory(std::uint64_t bytes, void (*warnLowMemory)()) {
  if (AvailableMemoryAndSwap() >= bytes) return true;
  if (warnLowMemory) warnLowMemory();
  return false;
}
