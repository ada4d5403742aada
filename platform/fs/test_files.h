// Files of the source tree for tests: CTest passes the tree's root in
// QUILLORY_SOURCE_DIR; run by hand, the current folder stands in.
#pragma once

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace pl {

inline std::string SourceDir() {
  const char* root = std::getenv("QUILLORY_SOURCE_DIR");
  return root ? root : ".";
}

// The whole file as bytes; empty when it cannot be read.
inline std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace pl
