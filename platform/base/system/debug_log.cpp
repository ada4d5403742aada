/*
 * Appends one line per call under a mutex, so that lines from several threads do not mix; a file
 * that cannot be opened drops the line.
 */
#include "platform/base/system/debug_log.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

namespace pl {

void OutputDebugLine(std::string_view line) {
  const char* target = std::getenv("QUILLORY_DEBUG_LOG");
  if (!target || !*target) return;
  static std::mutex serialised;
  std::lock_guard lock(serialised);
  const bool toStandardError = std::string_view(target) == "-";
  std::FILE* out = toStandardError ? stderr : std::fopen(target, "a");
  if (!out) return;
  // The precision is needed because a string_view need not end in a null.
  std::fprintf(out, "%.*s\n", static_cast<int>(line.size()), line.data());
  if (!toStandardError) std::fclose(out);
}

}  // namespace pl
