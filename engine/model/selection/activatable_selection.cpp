/*
 * Asks the range for its object state, then the state itself, and the view last.
 */
#include "engine/model/selection/activatable_selection.h"

#include "engine/model/selection/selection_state.h"

bool RangeSelectsActivatableObject(const RunRange& range, const IObjectActivationView* view) {
  const SelectionState* state = range.GetObjectSelectionData(0);
  return state && view && state->CanActivate() && view->AcceptsActivation(state);
}
