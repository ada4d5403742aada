// Telling the per-run data of the runs an edit reached about the edit, and
// emptying the view caches before a full re-layout.
#pragma once

struct Run;
class ViewBlockList;
struct RunRange;

// The runs of range receive OnEdit, the runs at its ends and their ancestors
// OnAncestorEdit; opcodes flagged 0x100 leave everything alone.
void NotifyEdit(const RunRange& range, int opcode);
// The same over a whole tree (its top run) with opcode 0.
void NotifyDocumentEdit(Run* top);
// NotifyEdit, then InvalidateRange, walking the range once where that
// leaves the caches the same.
void NotifyEditAndInvalidate(const RunRange& range, int opcode);
// Invalidates every view cache of the range or of the whole tree.
void InvalidateRange(const RunRange& range);
void InvalidateDocument(Run* top);
// Clears the placement of the form items in the nested lists of list's range.
void ResetNestedFormItems(ViewBlockList* list);
