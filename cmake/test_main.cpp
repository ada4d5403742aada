// The test programs' entry.
#include <gtest/gtest.h>

#include "cmake/test_shards.h"

int main(int argc, char** argv) {
  RunNamedCasesUnsharded(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
