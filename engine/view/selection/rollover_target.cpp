/*
 * Keeps the addresses of pointers that may name a target, so that its destructor can null those
 * still pointing at it.
 */
#include "engine/view/selection/rollover_target.h"

#include <algorithm>

RolloverMixin::~RolloverMixin() {
  // A holder that already names another target is left alone. Each address must still be valid
  // here, so a holder is removed before its own storage goes.
  for (RolloverMixin** holder : holders_)
    if (*holder == this) *holder = nullptr;
}

void RolloverMixin::AddHolder(RolloverMixin** holder) { holders_.push_back(holder); }

void RolloverMixin::RemoveHolder(RolloverMixin** holder) {
  holders_.erase(std::remove(holders_.begin(), holders_.end(), holder), holders_.end());
}
