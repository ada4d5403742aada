// SelectionIterator: visits the parts of a selection one sub-range at a time:
// the cells of a cell selection, the numbered items or objects of an object
// selection, or the one range of an ordinary selection. Made on the stack
// for one pass; Reset starts the pass again.
#pragma once

#include <vector>

#include "engine/model/positions/run_pos.h"

class LockedRegionQueries;

class SelectionIterator {
 public:
  explicit SelectionIterator(const RunRange& range);
  virtual ~SelectionIterator() = default;
  SelectionIterator(const SelectionIterator&) = delete;
  SelectionIterator& operator=(const SelectionIterator&) = delete;

  // 1 with out set to the next part, 0 when there are no more. With the
  // document's locked-region set, each part is first moved out of locked
  // regions.
  virtual int Iterate(RunRange* out, LockedRegionQueries* locked);
  // Back to the first part; 0.
  virtual int Reset();
  // The range the selection's data stands for when it enumerates parts,
  // else the iterator's range. 1.
  int GetCurrentRange(RunRange* out) const;

 private:
  int NextPart(RunRange* out);

  RunRange range_;
  int outer_ = 0;              // row, item or object index
  int inner_ = 0;              // column index, or 1 after a single run was returned
  std::vector<Run*> objects_;  // the runs of a multi-object selection, taken on first use
  bool plainDone_ = false;     // the one range of an ordinary selection was handed out
};

// True when the range selects a block of table cells.
bool RangeSelectsCellBlock(const RunRange& range);
