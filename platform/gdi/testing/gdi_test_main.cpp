// Drawing tests run without a display and with the project's font mapping.
#include <gtest/gtest.h>

#include <cstdlib>

#include "cmake/test_shards.h"
#include "platform/fs/test_files.h"

int main(int argc, char** argv) {
  RunNamedCasesUnsharded(argc, argv);
  // A test that runs parts of itself on an X server of its own names the
  // platform for those children.
  const char* childPlatform = std::getenv("QUILLORY_CHILD_QPA_PLATFORM");
  setenv("QT_QPA_PLATFORM", childPlatform ? childPlatform : "offscreen", 1);
  setenv("FONTCONFIG_FILE", pl::SourceFile("platform/gdi/fonts.conf").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", testing::TempDir().c_str(), 0);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
