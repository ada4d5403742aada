// What the program asks of its conferencing server link: the server's item
// list, made for one run of the item chooser and freed after it.
#pragma once

#include <memory>

#include "media/conferencing/web_item_list.h"

struct ConferencingServices {
  // Null when no server link is there to list items.
  std::unique_ptr<WebItemList> (*makeItemList)() = nullptr;
};

ConferencingServices& GetConferencingServices();
