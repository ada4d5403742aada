/*
 * Checks the order of notification by letting three recorders write to one shared log, each entry
 * being a name and an event number.
 */
#include "printer/driver/base/listener_table.h"

#include <gtest/gtest.h>

#include <string>

namespace GrendakBase {
namespace {

class Recorder : public EventListener {
 public:
  Recorder(std::string& log, char name) : log_(log), name_(name) {}
  void OnEvent(std::int32_t event) override { log_ += name_ + std::to_string(event) + " "; }

 private:
  std::string& log_;
  char name_;
};

TEST(ListenerTable, TellsTheEventsListenersThenThoseOfEveryEvent) {
  std::string log;
  Recorder a(log, 'a');
  Recorder b(log, 'b');
  Recorder all(log, '*');
  ListenerTable table;
  table.AddListener(9, &a);
  table.AddListener(0, &all);
  table.AddListener(9, &b);
  table.Notify(9);
  table.Notify(0);
  // Nothing is registered under 3, so only the listener under 0 hears it.
  table.Notify(3);
  EXPECT_EQ(log, "a9 b9 *9 *0 *3 ");
}

}  // namespace
}  // namespace GrendakBase
