// Writing what a finished drag of a table border chose, as one recorded
// edit of the document: the columns' WIDTHs onto their cells, a row's
// HEIGHT, and the TABLE's own WIDTH and HEIGHT. The sizes are read from the
// table item as last laid out.
#pragma once

#include <vector>

#include "platform/base/strings/cstring.h"

class CorvelDoc;
struct Run;
class ViewItemTable;

inline constexpr int kOpcodeResizeTableBorder = 241;
inline constexpr int kOpcodeRemoveAllWidths = 181;

// The TABLE's WIDTH unit and the cells' (see table_border_resize.h).
int ClassifyTableWidth(const Run* tableRun);
int ClassifyCellWidths(const ViewItemTable& table);

// A column border right of column, or the table's right edge (the last
// column), dragged by delta pixels. False when nothing was written: a drag
// that ends where it began records no edit.
bool CommitColumnResize(CorvelDoc& doc, ViewItemTable& table, int column, int delta, bool rightEdge, bool shift);
// The border below the row (or the table's bottom edge for the last row)
// dragged by delta pixels.
bool CommitRowResize(CorvelDoc& doc, ViewItemTable& table, int row, int delta);

// Removes WIDTH from the TABLE and every cell in one recorded edit; false
// (and no edit) when none has one.
bool RemoveAllTableWidths(CorvelDoc& doc, ViewItemTable& table);
