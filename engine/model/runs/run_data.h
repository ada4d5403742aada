// The objects a run owns and destroys: what style computation, layout, the
// script layer and the selection attach to a run. Their owners derive the
// real records from these bases.
#pragma once

class SelectionState;

class StyleRunData {
 public:
  virtual ~StyleRunData() = default;
};

class ViewCache {
 public:
  virtual ~ViewCache() = default;
};

class JSRunData {
 public:
  virtual ~JSRunData() = default;
};

class SelectionRunData {
 public:
  virtual ~SelectionRunData() = default;
  // The selection state the data keeps for its run (a table's cell
  // selection), or none.
  virtual SelectionState* GetStoredState() const { return nullptr; }
  // The state that a range selecting the run whole stands for, or none.
  virtual SelectionState* GetActiveState() const { return nullptr; }
};
