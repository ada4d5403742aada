// The document's removal operations: deleting a range, and one backspace or
// delete at a caret. Each runs as one undoable edit of the page.
#pragma once

#include "engine/model/positions/run_pos.h"
#include "platform/base/system/winerror.h"

class CorvelDoc;

// Deletes the range; range becomes the caret at the point of deletion.
// E_FAIL when nothing was deleted, or when the removal failed part-way (the
// edit is then rolled back, so the page is as it was).
HRESULT RemoveRangeFromDocument(CorvelDoc& doc, RunRange& range, int opcode);

// One backspace (backward) or delete at the caret, within the limit (the
// document's body when it has no ends). caret becomes the caret after it.
HRESULT DeleteStepAtCaret(CorvelDoc& doc, RunRange& caret, const RunRange& limit, bool backward);
