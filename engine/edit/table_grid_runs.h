// Small run tests and texts shared by the table grid's operations.
#pragma once

#include <string>

#include "engine/model/runs/run.h"

// An element with content of the tag.
inline bool IsTableElement(const Run* run, int tag) {
  return run && run->kind == RUN_ELEMENT && run->tag == tag;
}

// Text that is only blanks (spaces, tabs and line ends).
bool IsBlankTextRun(const Run* run);

// "%ld" of the value.
std::u16string DecimalText(long value);
