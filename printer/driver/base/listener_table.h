// Listeners by event number; those of number 0 hear every event.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

namespace GrendakBase {

class EventListener {
 public:
  virtual ~EventListener() = default;
  virtual void OnEvent(std::int32_t event) = 0;
};

class ListenerTable {
 public:
  void AddListener(std::int32_t event, EventListener* listener);
  // The listeners of event in order, then, for a non-zero event, those of 0.
  void Notify(std::int32_t event);

 private:
  std::map<std::int32_t, std::vector<EventListener*>> listeners_;
};

}  // namespace GrendakBase
