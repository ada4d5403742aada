// Files of the source tree for tests: the tree the test program was built
// from, unless $QUILLORY_SOURCE_DIR names another; and the program and
// modules built beside them.
#pragma once

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace pl {

// Written by the build into a file of its own (quillory_build_paths).
const char* BuiltSourceDir();
const char* BuiltProgramFile();
const char* BuiltBinaryDir();

// A file the build made, named by its path in the build folder.
inline std::string BuiltFile(const char* path) { return std::string(BuiltBinaryDir()) + "/" + path; }

inline std::string SourceDir() {
  if (const char* root = std::getenv("QUILLORY_SOURCE_DIR"); root && *root) return root;
  return BuiltSourceDir();
}

// A file of the source tree, named by its path in the tree.
inline std::string SourceFile(const char* path) { return SourceDir() + "/" + path; }

// The shipped configuration folder of the source tree.
inline std::string SourceConfigDir() { return SourceDir() + "/config"; }

// The whole file as bytes; empty when it cannot be read.
inline std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace pl
