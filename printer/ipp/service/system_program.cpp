/*
 * Walks the colon-separated search path, with two administrator folders appended, and returns the
 * first entry holding an executable of that name.
 */
#include "printer/ipp/service/system_program.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace skellion_ipp {

std::string FindSystemProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  const std::string folders = std::string(path ? path : "") + ":/usr/sbin:/usr/local/sbin";
  for (std::size_t at = 0; at <= folders.size();) {
    const std::size_t end = std::min(folders.find(':', at), folders.size());
    const std::filesystem::path candidate = std::filesystem::path(folders.substr(at, end - at)) / name;
    // An empty entry, as in "a::b" or an unset PATH, is skipped.
    if (end > at && access(candidate.c_str(), X_OK) == 0) return candidate.string();
    at = end + 1;
  }
  return {};
}

}  // namespace skellion_ipp
