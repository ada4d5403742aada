/*
 * Works out how much memory a job may take and measures the process against it through
 * /proc/self/statm. The two guards use different measures: LimitJobMemory caps the address space
 * through the kernel, while JobMemoryTakes compares resident memory before an allocation.
 */
#include "printer/ipp/job_memory.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

namespace skellion_ipp {
namespace {

constexpr std::int64_t kMegabyte = 1024 * 1024;
constexpr std::int64_t kDefaultJobMegabytes = 2048;

#if defined(__SANITIZE_ADDRESS__)
// GCC defines this macro under AddressSanitizer; Clang answers through __has_feature.
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// The process's pages as the kernel counts them: its address space, or
// (resident) what it holds in memory.
std::int64_t ProcessBytes(bool resident) {
  std::ifstream statm("/proc/self/statm");
  std::int64_t size = 0, held = 0;
  // Unreadable figures count as 0, which leaves the limit itself as the measure.
  if (!(statm >> size >> held)) return 0;
  return (resident ? held : size) * sysconf(_SC_PAGESIZE);
}

}  // namespace

std::int64_t JobMemoryLimit() {
  const char* given = std::getenv("QUILLORY_IPP_JOB_MEMORY");
  // Text that is no number gives 0 and, like a negative value, falls through to the default. A
  // given value is not capped.
  const long megabytes = given ? std::atol(given) : 0;
  if (megabytes > 0) return megabytes * kMegabyte;
  const std::int64_t machine = static_cast<std::int64_t>(sysconf(_SC_PHYS_PAGES)) * sysconf(_SC_PAGESIZE);
  return machine > 0 ? std::min(machine / 2, kDefaultJobMegabytes * kMegabyte) : kDefaultJobMegabytes * kMegabyte;
}

void LimitJobMemory() {
  if (kSanitized) return;
  rlimit space{};
  if (getrlimit(RLIMIT_AS, &space) != 0) return;
  // With 300 MB mapped and a limit of 2048 MB, the cap is 2348 MB.
  const auto wanted = static_cast<rlim_t>(ProcessBytes(false) + JobMemoryLimit());
  // A lower limit set from outside stands.
  if (space.rlim_cur != RLIM_INFINITY && space.rlim_cur <= wanted) return;
  space.rlim_cur = wanted;
  setrlimit(RLIMIT_AS, &space);
}

bool JobMemoryTakes(std::int64_t bytes) { return ProcessBytes(true) + bytes <= JobMemoryLimit(); }

std::string JobMemoryReason() {
  return "the job needs more memory than the " + std::to_string(JobMemoryLimit() / kMegabyte) + " MB it may take";
}

}  // namespace skellion_ipp
