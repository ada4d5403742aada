// The bracket every layout-mode edit runs in: one recorded edit of the
// document over the TABLE with the operation's opcode, the table marked as a
// layout table at the end. A step that fails part-way takes the whole edit
// back, so the page is as it was, and the failure still counts as handled:
// the view's Delete command must not run its ordinary delete after it.
#pragma once

#include <functional>

class CorvelDoc;
struct Run;

enum LayoutEditOpcode : int {
  kOpcodeDeleteLayoutCells = 259,
  kOpcodeDeleteLayoutTable = 260,
  kOpcodeRemoveNestedLayoutTable = 261,
  kOpcodeMoveLayoutCell = 262,
  kOpcodeResizeLayoutCell = 263,
  kOpcodeResizeLayoutTable = 264,
  kOpcodeMakeColumnAutostretch = 265,
  kOpcodeMakeColumnFixed = 266,
  kOpcodeDrawLayoutCell = 267,
  kOpcodeMoveNestedLayoutTable = 273,
  kOpcodeCellWidthAutostretch = 274,
  kOpcodeCellWidthCurrent = 275,
  kOpcodeTableWidthAutostretch = 276,
  kOpcodeTableWidthCurrent = 277,
};

enum class LayoutEditOutcome {
  kNotApplicable,  // no layout edit here: the caller goes on as usual
  kDone,
  kFailed,  // refused or taken back; the page is unchanged
};

// Whether the caller must stop (the layout edit answered for the command).
inline bool IsHandled(LayoutEditOutcome outcome) { return outcome != LayoutEditOutcome::kNotApplicable; }

// Runs the steps inside one edit of the opcode over the table's span; with
// ensureTable the table is made a layout table before the edit closes.
LayoutEditOutcome RunLayoutEdit(CorvelDoc& doc, Run* table, int opcode, const std::function<bool()>& steps,
                                Run* ensureTable);

// Deletes a nested table that is no box of its cell (it stands in no cell,
// or aligned left or right beside the cell's other content) as one edit.
// Tables that are a cell's whole content or stand inline with it are boxes
// of the enclosing layout grid and not handled here.
LayoutEditOutcome DeleteFreeStandingLayoutTable(CorvelDoc& doc, Run* table);
