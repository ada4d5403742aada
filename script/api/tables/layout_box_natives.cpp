/*
 * Document functions that edit the selected table, either as a layout table or by its row and
 * column counts. The layout natives find the page and its view, then the selected table and, where
 * needed, its marked cell, and hand these to a function pointer in the shared LayoutBoxNeighbours.
 * A missing view fails the call, while a missing selection or pointer leaves a quiet result such
 * as undefined or -1. The size natives need no view: they compare the requested count with the
 * present one and edit the document by the difference.
 */
#include "script/api/tables/layout_box_natives.h"

#include "engine/document/core/corvel_doc.h"
#include "engine/edit/tables/doc_table_edits.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "engine/model/selection/object_selections.h"
#include "script/api/routines/native_results.h"
#include "script/api/routines/script_selection.h"
#include "script/api/routines/selection_queries.h"
#include "script/nodes/js_node_objects.h"
#include "script/nodes/js_view_lookups.h"
#include "script/runtime/js_name_fallback.h"
#include "script/runtime/js_native_guard.h"
#include "script/runtime/js_parse_args.h"

namespace {

// Accepts null and untagged runs, so callers can pass a lookup's result straight in.
bool IsTag(const Run* run, int tag) { return run && run->IsTagged() && run->tag == tag; }

// The selected node when it is a TABLE with content.
Run* SelectedTable(CorvelDoc* page) {
  Run* node = GetSelectedNodeRun(page, true);
  return IsTag(node, TAG_TABLE) && node->GetFirstChild() ? node : nullptr;
}

// The first marked cell of a cell selection, when it is a TD.
Run* SelectedLayoutCell(CorvelDoc* page) {
  RunRange range;
  if (!GetScriptSelectionRange(page, range) || !range.QuerySelectedObject(0)) return nullptr;
  const SelectionState* state = range.GetObjectSelectionData(0);
  // The cast below is valid only for a cell grid, so the kind has to be tested first.
  if (!state || !state->IsCellGrid()) return nullptr;
  const auto* cells = static_cast<const ViewItemTableState*>(state);
  // Scans row by row, and the first marked cell settles the answer. If that cell is a TH, the
  // result is null even when a marked TD follows.
  for (int r = 0; r < cells->RowCount(); ++r) {
    for (int c = 0; c < cells->ColumnCount(); ++c) {
      if (!cells->IsCellSelected(r, c)) continue;
      Run* cell = cells->GetCellRun(r, c);
      return IsTag(cell, TAG_TD) ? cell : nullptr;
    }
  }
  return nullptr;
}

// The page and its editing view (waited for while busy); false without
// either.
bool PageAndView(const JS::CallArgs& args, CorvelDoc*& page, CView*& view) {
  // The page is written even when no view is found, so on false the caller must not read a set
  // page as success.
  page = NativeDocumentPage(args);
  view = page ? FindFirstDocOfKind(page, true) : nullptr;
  return view != nullptr;
}

bool DeleteHTMLBox(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  CorvelDoc* page = nullptr;
  CView* view = nullptr;
  if (!PageAndView(args, page, view)) return false;
  Run* table = SelectedTable(page);
  Run* cell = table ? SelectedLayoutCell(page) : nullptr;
  // Without a marked cell or an installed operation the call still succeeds and changes nothing.
  if (cell && GetLayoutBoxNeighbours().deleteLayoutCell) GetLayoutBoxNeighbours().deleteLayoutCell(view, table, cell);
  return true;
}

// One body serves the operations that need only the table. The member is fixed at compile time,
// but its pointer is read on each call, so an operation installed later is picked up.
template <void (*LayoutBoxNeighbours::*Operation)(CView*, Run*)>
bool TableOperation(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  CorvelDoc* page = nullptr;
  CView* view = nullptr;
  if (!PageAndView(args, page, view)) return false;
  Run* table = SelectedTable(page);
  const auto operation = GetLayoutBoxNeighbours().*Operation;
  if (table && operation) operation(view, table);
  return true;
}

bool CanRemoveNestedLayoutTable(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CorvelDoc* page = nullptr;
  CView* view = nullptr;
  if (!PageAndView(args, page, view)) return false;
  bool nested = false;
  if (Run* table = SelectedTable(page)) {
    // Starts at the parent so the table does not count itself, and climbs until the first TABLE.
    // For a table inside a TD of another table the answer is true at whatever depth it sits.
    for (Run* up = table->parent; up && !nested; up = up->parent) nested = IsTag(up, TAG_TABLE);
  }
  args.rval().setBoolean(nested);
  return true;
}

bool GetSelectedBoxColumn(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CorvelDoc* page = nullptr;
  CView* view = nullptr;
  if (!PageAndView(args, page, view)) return false;
  // -1 stands for no selected table, no marked TD or no installed column function alike.
  int column = -1;
  Run* table = SelectedTable(page);
  Run* cell = table ? SelectedLayoutCell(page) : nullptr;
  const auto columnOf = GetLayoutBoxNeighbours().layoutCellColumn;
  if (cell && columnOf) column = columnOf(view, table, cell);
  args.rval().setInt32(column);
  return true;
}

bool SetSelectedBoxWidth(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  CString width;
  // Arguments are parsed before the view is looked up, so a bad argument fails the call before any
  // wait for a busy view.
  if (!ParseJSArgsForDocument(cx, NativeDocumentPage(args), 0, argc, args.array(), "setSelectedBoxWidth", u"%S",
                              &width)) {
    return false;
  }
  CorvelDoc* page = nullptr;
  CView* view = nullptr;
  if (!PageAndView(args, page, view)) return false;
  Run* table = SelectedTable(page);
  if (!table) return true;
  const LayoutBoxNeighbours& n = GetLayoutBoxNeighbours();
  // A marked cell takes the width in place of the table. If the cell setter is not installed
  // nothing happens; the width does not fall through to the table. It is passed on as text,
  // unparsed.
  if (Run* cell = SelectedLayoutCell(page)) {
    if (n.setLayoutCellWidth) n.setLayoutCellWidth(view, table, cell, width);
  } else if (n.setLayoutTableWidth) {
    n.setLayoutTableWidth(view, table, width);
  }
  return true;
}

// The flag picks the script name, the count compared and the edit functions at compile time, so
// rows and columns share one path.
template <bool Columns>
bool SetTableSize(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  CorvelDoc* page = NativeDocumentPage(args);
  int requested = 0;
  if (!ParseJSArgsForDocument(cx, page, 0, argc, args.array(), Columns ? "setTableColumns" : "setTableRows", u"%d",
                              &requested)) {
    return false;
  }
  RunRange range;
  // A page without a selection, or a selection that is no table, is no error: the call succeeds
  // without an edit.
  if (!page || !GetScriptSelectionRange(page, range)) return true;
  Run* table = GetSelectedNodeRun(page, true);
  int columns = -1, rows = -1;
  if (!IsTag(table, TAG_TABLE) || !GetSelectedTableExtent(page, columns, rows)) return true;
  const int current = Columns ? columns : rows;
  // With 2 columns, a request for 3 gives 1 and adds one column, passing 2 as the present count; a
  // request for 1 gives -1 and removes one. An equal count takes neither branch, so the document
  // is not touched.
  const int difference = requested - current;
  if (difference > 0) {
    if (Columns) {
      AddTableColumns(*page, table, difference, current);
    } else {
      AddTableRows(*page, table, difference, current);
    }
  } else if (difference < 0) {
    if (Columns) {
      RemoveTableColumns(*page, table, -difference, current);
    } else {
      RemoveTableRows(*page, table, -difference, current);
    }
  }
  return true;
}

constexpr JSFunctionSpec kLayoutBoxFunctions[] = {
    JS_GUARDED_FN("deleteHTMLBox", DeleteHTMLBox, 0, 0),
    JS_GUARDED_FN("deleteLayoutGroup", TableOperation<&LayoutBoxNeighbours::deleteLayoutGroup>, 0, 0),
    JS_GUARDED_FN("removeNestedLayoutTable", TableOperation<&LayoutBoxNeighbours::removeNestedLayoutTable>, 0, 0),
    JS_GUARDED_FN("canRemoveNestedLayoutTable", CanRemoveNestedLayoutTable, 0, 0),
    JS_GUARDED_FN("getSelectedBoxColumn", GetSelectedBoxColumn, 0, 0),
    JS_GUARDED_FN("setSelectedBoxWidth", SetSelectedBoxWidth, 1, 0),
    JS_GUARDED_FN("setTableColumns", SetTableSize<true>, 1, 0),
    JS_GUARDED_FN("setTableRows", SetTableSize<false>, 1, 0),
};

}  // namespace

std::span<const JSFunctionSpec> LayoutBoxDocumentFunctions() { return kLayoutBoxFunctions; }

// One mutable set shared by the whole program. Callers install an operation by assigning a member
// through the returned reference, and its pointers are null until then.
LayoutBoxNeighbours& GetLayoutBoxNeighbours() {
  static LayoutBoxNeighbours neighbours;
  return neighbours;
}
