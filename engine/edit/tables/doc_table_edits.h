// The document's table commands: each builds a table edit context for the
// table around the range (or the given table) and runs it as one undoable
// edit with the command's descriptor. Each answers what the edit answered:
// E_FAIL when there is no table or cell there or the command cannot apply.
#pragma once

#include "engine/model/positions/run_pos.h"
#include "platform/base/system/winerror.h"

class CorvelDoc;

HRESULT InsertTableRows(CorvelDoc& doc, const RunRange& range, int count, bool before, bool caretToFirstColumn);
HRESULT InsertTableColumns(CorvelDoc& doc, const RunRange& range, int count, bool before);
HRESULT DeleteTableRow(CorvelDoc& doc, const RunRange& range);
HRESULT DeleteTableColumn(CorvelDoc& doc, const RunRange& range);
HRESULT IncreaseRowSpan(CorvelDoc& doc, const RunRange& range);
HRESULT IncreaseColSpan(CorvelDoc& doc, const RunRange& range);
HRESULT DecreaseRowSpan(CorvelDoc& doc, const RunRange& range);
HRESULT DecreaseColSpan(CorvelDoc& doc, const RunRange& range);
// count is the number of new cells: a split into k parts passes k - 1.
HRESULT SplitCellIntoRows(CorvelDoc& doc, const RunRange& range, int count);
HRESULT SplitCellIntoColumns(CorvelDoc& doc, const RunRange& range, int count);
// Setting the row or column count of a table: remove removes rows (columns)
// at the end, add appends them; current is the count before.
HRESULT RemoveTableRows(CorvelDoc& doc, Run* table, int remove, int current);
HRESULT RemoveTableColumns(CorvelDoc& doc, Run* table, int remove, int current);
HRESULT AddTableRows(CorvelDoc& doc, Run* table, int add, int current);
HRESULT AddTableColumns(CorvelDoc& doc, Run* table, int add, int current);
