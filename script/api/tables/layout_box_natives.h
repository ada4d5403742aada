// The Document rows that act on the selected table as a layout table
// (boxes, groups, nested tables, column widths) and set the row and column
// counts of the selected table.
#pragma once

#include <span>

#include "platform/base/strings/cstring.h"
#include "script/runtime/js_api.h"

class CView;
struct Run;

std::span<const JSFunctionSpec> LayoutBoxDocumentFunctions();

// The layout-mode operations of the editing view, which the view does not
// offer yet: nothing, or -1, until installed.
struct LayoutBoxNeighbours {
  void (*deleteLayoutCell)(CView* view, Run* table, Run* cell) = nullptr;
  void (*deleteLayoutGroup)(CView* view, Run* table) = nullptr;
  void (*removeNestedLayoutTable)(CView* view, Run* table) = nullptr;
  int (*layoutCellColumn)(CView* view, Run* table, Run* cell) = nullptr;
  void (*setLayoutCellWidth)(CView* view, Run* table, Run* cell, const CString& width) = nullptr;
  void (*setLayoutTableWidth)(CView* view, Run* table, const CString& width) = nullptr;
};
LayoutBoxNeighbours& GetLayoutBoxNeighbours();
