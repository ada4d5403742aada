// The objects a run owns and destroys: what style computation, layout, the
// script layer and the selection attach to a run. Their owners derive the
// real records from these bases.
#pragma once

class SelectionState;
struct RunRange;

class StyleRunData {
 public:
  virtual ~StyleRunData() = default;
};

// Layout's computed data of a run; told of every edit so that nothing computed
// for a changed element outlives the change.
class ViewCache {
 public:
  virtual ~ViewCache() = default;
  // An edit with the opcode changed content below the run.
  virtual void OnAncestorEdit(const RunRange& /*range*/, int /*opcode*/) {}
  // An edit with the opcode touched the run.
  virtual void OnEdit(int /*opcode*/) {}
  // Whether it is the layout library's own cache, which layout asks for on
  // every element it lays out: a dynamic_cast each time would cost more than
  // the question.
  virtual bool IsLayoutCache() const { return false; }
};

class JSRunData {
 public:
  virtual ~JSRunData() = default;
};

class SelectionRunData {
 public:
  virtual ~SelectionRunData() = default;
  virtual void OnAncestorEdit(const RunRange& /*range*/, int /*opcode*/) {}
  virtual void OnEdit(int /*opcode*/) {}
  // The selection state the data keeps for its run (a table's cell
  // selection), or none.
  virtual SelectionState* GetStoredState() const { return nullptr; }
  // The state that a range selecting the run whole stands for, or none.
  virtual SelectionState* GetActiveState() const { return nullptr; }
};
