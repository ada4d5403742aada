// Whether a selection is one object that can be activated in place, asked
// by the editing operations before they treat the selection as content.
#pragma once

#include "engine/model/positions/run_pos.h"

class SelectionState;

// The editing view's say in activating an object.
class IObjectActivationView {
 public:
  virtual bool AcceptsActivation(const SelectionState* state) const = 0;

 protected:
  ~IObjectActivationView() = default;
};

// True when the range selects exactly one run with object-selection data
// that can be activated, and the view accepts it (never without a view).
bool RangeSelectsActivatableObject(const RunRange& range, const IObjectActivationView* view);
