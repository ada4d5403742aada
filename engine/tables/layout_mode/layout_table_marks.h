// How layout-mode tables are recognised on the run tree: the marker comment
// before a table's first row ("TLLayoutTable", or "TLLayoutDefaultTable" for
// the page's default layout table), the layout-group attribute, the
// {LAYOUT-CELL} flag of cells edited as boxes, spacer images and how a
// nested table stands in its cell.
#pragma once

#include "engine/model/positions/run_pos.h"
#include "platform/base/strings/cstring.h"
#include "platform/base/system/winerror.h"

class CorvelDoc;
struct Run;

// Mask bits of the marker words.
inline constexpr int kDefaultLayoutTableMarker = 1;
inline constexpr int kLayoutTableMarker = 2;
inline constexpr const char16_t* kNewLayoutTableMarker = u"--TLLayoutTable--";

// Whether the comment's text holds one of the asked marker words
// (case-sensitive, anywhere in the text).
bool CommentHasLayoutMarker(const Run* comment, int mask);
// The marker comment of the table: only one before the table's first row,
// cell or nested table counts. Null when none.
Run* FindLayoutMarker(Run* table, int mask);
// "qv:layoutgroup" is "true" (any case), or the default-table marker.
bool IsLayoutGroupTable(Run* table);
// A comment of the text as the table's first child, as one document change.
HRESULT InsertLayoutMarker(CorvelDoc& doc, Run* table, const CString& text);
// Marks the table as a layout table unless it is marked, and flags its cells.
HRESULT EnsureLayoutTable(CorvelDoc& doc, Run* table);

// Flags the qualifying cells of the table and of the tables nested in it.
void MarkLayoutCells(Run* table);
// Over the range: cells of unmarked tables gain {LAYOUT-CELL} (on) or lose
// it (off); the cells of marked layout tables are left as they are.
void SetLayoutCellFlags(const RunRange& range, bool on);

// The IMG that is the whole content of the cell with HEIGHT "1", or null.
Run* GetSpacerImage(Run* cell);

// How a nested table stands in its nearest enclosing cell (given back): 0
// no cell, 1 the table is the cell's whole content, 2 aligned left or right,
// 3 otherwise.
int ClassifyNestedTable(Run* table, Run** cell);

// CELLPADDING (1 when absent), plus 1 when BORDER (1 when absent) is above 0.
int LayoutTableInset(const Run* table);
// The height of a spacer row: 2 x inset + 1.
CString SpacerRowHeightText(const Run* table);
