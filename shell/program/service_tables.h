// Every service table the libraries declare for their upper neighbours to
// fill, read slot by slot as the running program has filled them.
#pragma once

#include <string_view>
#include <vector>

struct ServiceSlot {
  std::string_view table;
  std::string_view slot;
  bool filled = false;
};

std::vector<ServiceSlot> ListServiceSlots();
