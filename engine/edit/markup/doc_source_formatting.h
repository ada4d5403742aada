// Source formatting of a selected range: the markup the range covers is laid
// out again by the document's source reformatter (line breaks and indents
// as the tag rules ask), as one undoable step.
#pragma once

#include "engine/model/positions/run_pos.h"

class CorvelDoc;

// The step's opcode: one without a script form that no other edit records.
inline constexpr int kOpcodeApplySourceFormatting = 238;

// False, with nothing recorded, for an empty range or when the step cannot
// be opened.
bool ApplySourceFormatting(CorvelDoc& doc, const RunRange& range);
