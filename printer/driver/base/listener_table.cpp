/*
 * Calls listeners through stored raw pointers, so each must outlive its last notification.
 */
#include "printer/driver/base/listener_table.h"

namespace GrendakBase {

void ListenerTable::AddListener(std::int32_t event, EventListener* listener) { listeners_[event].push_back(listener); }

void ListenerTable::Notify(std::int32_t event) {
  for (EventListener* listener : listeners_[event]) listener->OnEvent(event);
  // Without this test, event 0 would reach its listeners twice.
  if (event != 0) {
    for (EventListener* listener : listeners_[0]) listener->OnEvent(event);
  }
}

}  // namespace GrendakBase
