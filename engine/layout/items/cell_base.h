// The table-cell side of a nested block list: what the items' size rules need
// of the cell that owns the list. Table cells and data-grid cells implement it.
#pragma once

#include "engine/layout/items/layout_storage.h"

struct Run;

class CellBase : public LayoutPooled {
 public:
  virtual ~CellBase() = default;
  // The run of the cell (its HEIGHT attribute overrides container heights).
  virtual Run* GetCellRun() = 0;
  // The cell's width in pixels as its markup fixes it, 0 when none.
  virtual int GetFixedWidth() { return 0; }
};
