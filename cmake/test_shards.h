// CTest runs a long test program in shares through GoogleTest's sharding
// variables. A child process a test starts for one case it names with
// --gtest_filter inherits them, and must run that case whichever share holds
// it.
#pragma once

#include <cstdlib>
#include <string_view>

inline void RunNamedCasesUnsharded(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]).starts_with("--gtest_filter=")) {
      unsetenv("GTEST_TOTAL_SHARDS");
      unsetenv("GTEST_SHARD_INDEX");
    }
  }
}
