/*
 * Supplies the neutral defaults that selection kinds inherit, and fetches the run factory on
 * demand; a null answer is not kept, so the next call asks again.
 */
#include "engine/model/selection/selection_state.h"

#include "engine/model/documents/model_neighbours.h"

const CRuntimeClass SelectionState::classSelectionState = {
    "SelectionState", sizeof(SelectionState), 0xFFFF, nullptr, nullptr, nullptr};

int SelectionState::GetRange(RunRange*) const { return 0; }

void SelectionState::RebindCopy(Run*) {}

const CRuntimeClass* SelectionState::GetClassRecord() const { return &classSelectionState; }

RunFactory* SelectionState::GetRunFactory() {
  if (!runFactory_) runFactory_ = NeighbourApplicationRunFactory();
  return runFactory_;
}
