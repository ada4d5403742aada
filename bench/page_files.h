// What both timing programs of scripts/bench share: reading files, finding
// the pages of a folder, timing, the median of a few rounds, the start-up and
// the peak memory, and the steps callgrind counts.
#pragma once

#include <time.h>
#include <valgrind/callgrind.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace bench {

inline std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::vector<std::filesystem::path> PagesUnder(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> pages;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    const std::string ext = entry.path().extension().string();
    if (entry.is_regular_file() && (ext == ".html" || ext == ".htm")) pages.push_back(entry.path());
  }
  std::sort(pages.begin(), pages.end());
  return pages;
}

inline double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The value below which the share of the values lies (0.9: the 90th
// percentile).
inline double Percentile(std::vector<double> values, double share) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, static_cast<size_t>(share * static_cast<double>(values.size())))];
}

inline long StatusKilobytes(const char* field) {
  std::ifstream status("/proc/self/status");
  const std::string prefix = std::string(field) + ":";
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(prefix, 0) == 0) return std::stol(line.substr(prefix.size()));
  }
  return 0;
}

// The process's own high-water mark: getrusage's would carry over the
// parent's from before the exec.
inline long PeakRssKilobytes() { return StatusKilobytes("VmHWM"); }

using Clock = std::chrono::steady_clock;

inline double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The step timed, and counted by callgrind when it runs the program
// (`valgrind --tool=callgrind --instr-atstart=no`): dumped under its name.
template <typename Step>
double Counted(const char* name, Step step) {
  const Clock::time_point start = Clock::now();
  CALLGRIND_START_INSTRUMENTATION;
  CALLGRIND_ZERO_STATS;
  step();
  CALLGRIND_DUMP_STATS_AT(name);
  CALLGRIND_STOP_INSTRUMENTATION;
  return MillisecondsSince(start);
}

// The system's monotonic clock, which the parent reads too (Python's
// time.monotonic): a start-up is timed from before the program was executed,
// its libraries loaded and its static objects made.
inline double MonotonicMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Where a start-up stands once the program is ready to open its first page:
// when main began, when it was ready and what was resident then.
inline int PrintStartup(double mainAt) {
  const double readyAt = MonotonicMilliseconds();
  std::printf("main_clock_ms=%.3f\nready_clock_ms=%.3f\nstart_rss_kb=%ld\n", mainAt, readyAt, StatusKilobytes("VmRSS"));
  return 0;
}

// The first open of a page in the process (cold), then the median of rounds
// more (warm); 1 when an open fails.
// Also prints the resident memory before the first open: most of a
// program's start is its libraries, which the page does not change.
template <class OpenPage>
int TimeOpen(const std::filesystem::path& page, int rounds, OpenPage open) {
  std::printf("start_rss_kb=%ld\n", StatusKilobytes("VmRSS"));
  Clock::time_point start = Clock::now();
  if (!open(page)) return 1;
  const double cold = MillisecondsSince(start);
  std::vector<double> warm;
  for (int round = 0; round < rounds; ++round) {
    start = Clock::now();
    if (!open(page)) return 1;
    warm.push_back(MillisecondsSince(start));
  }
  std::printf("open_cold_ms=%.3f\nopen_warm_ms=%.3f\n", cold, Median(warm));
  return 0;
}

}  // namespace bench
