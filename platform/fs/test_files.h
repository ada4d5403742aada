// Files of the source tree for tests: the tree the test program was built
// from, unless $QUILLORY_SOURCE_DIR names another.
#pragma once

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace pl {

inline std::string SourceDir() {
  if (const char* root = std::getenv("QUILLORY_SOURCE_DIR"); root && *root) return root;
#ifdef QUILLORY_TEST_SOURCE_DIR
  return QUILLORY_TEST_SOURCE_DIR;
#else
  return ".";
#endif
}

// The whole file as bytes; empty when it cannot be read.
inline std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace pl
