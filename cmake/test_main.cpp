// The test programs' entry. CTest runs a long program in shares through
// GoogleTest's sharding variables; a child process a test starts for one
// case it names with --gtest_filter inherits them, and must run that case
// whichever share holds it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]).starts_with("--gtest_filter=")) {
      unsetenv("GTEST_TOTAL_SHARDS");
      unsetenv("GTEST_SHARD_INDEX");
    }
  }
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
