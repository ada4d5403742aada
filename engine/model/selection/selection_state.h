// SelectionState: the base of all object-selection data, the selections that
// are not one contiguous range of runs (table cells, positioned objects,
// numbered items). It hangs off the run the range selects whole, through the
// run's selection data. Its defaults describe an ordinary selection.
#pragma once

#include "engine/model/positions/run_pos.h"
#include "platform/base/objects/cobject.h"

class RunFactory;

class SelectionState {
 public:
  SelectionState() = default;
  SelectionState(const SelectionState&) = delete;
  SelectionState& operator=(const SelectionState&) = delete;
  virtual ~SelectionState() = default;

  virtual bool IsSameSelection(const SelectionState* other) const = 0;
  virtual bool EnumeratesSubSelections() const { return false; }
  // Whether parts of the object are selected (a table with selected cells).
  virtual bool HasSeveralParts() const { return false; }
  virtual bool IsCellGrid() const { return false; }
  virtual bool IsNumberedItems() const { return false; }
  virtual bool IsMultiObject() const { return false; }
  // An image selected whole, with the hotspots of its map.
  virtual bool IsImageSelection() const { return false; }
  // The range the selection stands for; 0 and out untouched by default.
  virtual int GetRange(RunRange* out) const;
  virtual bool CoversWholeRowsOrColumns() const { return false; }
  // Whether the object can be activated in place (a plug-in, an embedded
  // control).
  virtual bool CanActivate() const { return false; }
  virtual bool IsPartialBlock() const { return false; }
  virtual void Notify() {}
  // The edit history keeps copies of states that can make them, and binds a
  // copy to its run again after undo or redo.
  virtual bool CanCopyForHistory() const { return false; }
  virtual SelectionState* CopyForHistory() const { return nullptr; }
  virtual void RebindCopy(Run* run);
  virtual const CRuntimeClass* GetClassRecord() const;

  // The application's run factory, asked for on first use.
  RunFactory* GetRunFactory();

  static const CRuntimeClass classSelectionState;

 private:
  RunFactory* runFactory_ = nullptr;
};
