/*
 * Logs each distinct slot name once per process, using a mutex-guarded set of the names already
 * said.
 */
#include "foundation/neighbours/empty_slot.h"

#include <mutex>
#include <set>
#include <string>

#include "platform/base/system/debug_log.h"

void NoteEmptySlot(std::string_view tableAndSlot, std::string_view waitsFor) {
  static std::mutex guard;
  static std::set<std::string, std::less<>> said;
  {
    std::lock_guard lock(guard);
    // Only the first insertion of a name succeeds; the log write happens outside the lock.
    if (!said.emplace(tableAndSlot).second) return;
  }
  std::string line = "Quillory: no service installed for " + std::string(tableAndSlot);
  if (!waitsFor.empty()) line += " (" + std::string(waitsFor) + ")";
  pl::OutputDebugLine(line);
}
