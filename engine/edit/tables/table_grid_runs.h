// Small run tests and texts shared by the table grid's operations.
#pragma once

#include <string>

#include "engine/model/runs/run.h"

// An element with content of the tag.
inline bool IsTableElement(const Run* run, int tag) { return run && run->kind == RUN_ELEMENT && run->tag == tag; }

// Text that is only blanks (spaces, tabs and line ends).
bool IsBlankTextRun(const Run* run);

// The attributes a cell takes from its row, and from the table when
// fromTable is set.
struct InheritedTableAttr {
  int attrId;
  bool fromTable;
};
extern const InheritedTableAttr kInheritedTableAttrs[9];

// "%ld" of the value.
std::u16string DecimalText(long value);
