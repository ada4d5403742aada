// Something under the pointer that shows rollover feedback (a table's header
// bar, a layer's tab). The view holds the current one through a pointer that
// the target clears when it goes, so the view never calls a dead target.
#pragma once

#include <vector>

#include "platform/base/system/windef.h"

class CorvelView;

class RolloverMixin {
 public:
  RolloverMixin() = default;
  RolloverMixin(const RolloverMixin&) = delete;
  RolloverMixin& operator=(const RolloverMixin&) = delete;
  // Every holder reads null afterwards.
  virtual ~RolloverMixin();

  // The pointer left the target (or the view's window): the feedback goes.
  virtual void OnRolloverEnd(POINT point, CorvelView* view) = 0;

  void AddHolder(RolloverMixin** holder);
  void RemoveHolder(RolloverMixin** holder);

 private:
  std::vector<RolloverMixin**> holders_;
};
