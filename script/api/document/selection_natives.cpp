/*
 * Gives page scripts the document functions that turn the selection, nodes and markup offsets into
 * one another. The natives find their page from the script's this object, hand the work to the
 * selection and offset routines, and pass the answer back through SetIntegerArray or SetNode.
 * Returning false fails the script call, while an absent node comes back as null. The table at the
 * end ties the script names to the natives.
 */
#include "script/api/document/selection_natives.h"

#include <vector>

#include "engine/document/core/corvel_doc.h"
#include "engine/model/runs/run.h"
#include "script/api/frame/api_neighbours.h"
#include "script/api/routines/page_windows.h"
#include "script/api/routines/script_selection.h"
#include "script/api/routines/selection_queries.h"
#include "script/api/routines/source_offsets.h"
#include "script/nodes/js_node_objects.h"
#include "script/nodes/js_view_lookups.h"
#include "script/runtime/js_name_fallback.h"
#include "script/runtime/js_native_guard.h"
#include "script/runtime/js_parse_args.h"
#include "script/runtime/js_report.h"

namespace {

// Null when this is not an object, and callers test for that before they use the page. The
// name-fallback wrapper is taken off first, since the document is looked up from the object behind
// it.
CorvelDoc* SelectionPage(const JS::CallArgs& args) {
  if (!args.thisv().isObject()) return nullptr;
  return GetJSObjectDocument(UnwrapJSNameFallback(&args.thisv().toObject()));
}

// The result is set only once the array exists, so a failed allocation returns false without a
// half-built answer.
bool SetIntegerArray(JSContext* cx, const std::vector<int>& numbers, JS::MutableHandleValue rval) {
  JS::RootedValueVector values(cx);
  for (int n : numbers) {
    if (!values.append(JS::Int32Value(n))) return false;
  }
  JSObject* array = JS::NewArrayObject(cx, values);
  if (!array) return false;
  rval.setObject(*array);
  return true;
}

// The node's script object, or null for none; false when the object cannot
// be made.
bool SetNode(JSContext* cx, CorvelDoc* page, Run* node, JS::MutableHandleValue rval) {
  if (!node) {
    rval.setNull();
    return true;
  }
  JSObject* object = GetJSObjectForNode(node, page);
  if (!object) return false;
  rval.setObject(*object);
  // The node's object can live in another compartment than the running script, so the value is
  // wrapped for cx before it is handed over.
  return JS_WrapValue(cx, rval);
}

bool GetSelection(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  // These defaults stand when the script leaves the arguments out. With perCell set, three
  // selected cells give six numbers, a start and an end for each, instead of one pair.
  bool perCell = false, widen = true;
  if (!ParseJSArgs(cx, argc, args.array(), "getSelection", u"%*B%*B", &perCell, &widen)) return false;
  CorvelDoc* page = SelectionPage(args);
  std::vector<int> offsets;
  if (!page || !GetSelectionOffsets(page, offsets, perCell, widen)) return false;
  return SetIntegerArray(cx, offsets, args.rval());
}

bool SetDocumentSelection(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  int start = 0, end = 0;
  bool flag = true;
  if (!ParseJSArgs(cx, argc, args.array(), "setSelection", u"%d %d %*B", &start, &end, &flag)) return false;
  // Equal offsets pass and mean a caret. A call such as setSelection(5, 3) is refused, naming
  // argument 2, before the page is even looked up.
  if (end < start) {
    JSReportErrorFormat(cx, kMsgWrongArgumentType, "setSelection", 2);
    return false;
  }
  CorvelDoc* page = SelectionPage(args);
  if (!page) return false;
  // A selection that could not be made reaches the script as false, not as an error.
  args.rval().setBoolean(SelectSourceOffsets(page, start, end, flag, false));
  return true;
}

bool GetSelectedNode(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  bool widen = true, multiple = false;
  if (!ParseJSArgs(cx, argc, args.array(), "getSelectedNode", u"%*B %*B", &widen, &multiple)) return false;
  CorvelDoc* page = SelectionPage(args);
  if (!page) return false;
  if (!multiple) return SetNode(cx, page, GetSelectedNodeRun(page, widen), args.rval());
  std::vector<RunRange> ranges;
  // Without ranges the script gets null, not an empty array.
  if (!GetSelectionRanges(page, ranges, true, widen)) {
    args.rval().setNull();
    return true;
  }
  JS::RootedValueVector nodes(cx);
  JS::RootedValue node(cx);
  for (const RunRange& range : ranges) {
    // A range that has no node adds null, so the array keeps one entry for each range.
    if (!SetNode(cx, page, GetNodeForRange(page, range, true), &node) || !nodes.append(node)) return false;
  }
  JSObject* array = JS::NewArrayObject(cx, nodes);
  if (!array) return false;
  args.rval().setObject(*array);
  return true;
}

bool SetSelectedNode(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  Run* node = nullptr;
  bool inside = false, scroll = false, widen = true;
  if (!ParseJSArgs(cx, argc, args.array(), "setSelectedNode", u"%R%*B%*B%*B", &node, &inside, &scroll, &widen)) {
    return false;
  }
  CorvelDoc* page = SelectionPage(args);
  if (!page) return false;
  RunRange range;
  // Inside selects the node's contents and leaves its own tags out; otherwise the range runs from
  // before the node to after it.
  if (inside) {
    range.Set(node, kOffsetInsideStart, node, kOffsetInsideEnd, 2);
  } else {
    range.SetRunSpan(node, node);
  }
  SetScriptSelection(page, range, scroll, widen);
  args.rval().setUndefined();
  return true;
}

// Shared by the two node-to-offset natives. For <b>cd</b> starting at offset 20 the plain answer
// is 20 and 29, the inner one 23 and 25.
bool Offsets(JSContext* cx, const JS::CallArgs& args, Run* node, bool inner) {
  CorvelDoc* page = SelectionPage(args);
  int start = -1, end = -1;
  if (!page || !GetRunSourceOffsets(page, node, start, end, false, inner)) return false;
  return SetIntegerArray(cx, {start, end}, args.rval());
}

bool DocumentNodeToOffsets(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  Run* node = nullptr;
  bool inner = false;
  if (!ParseJSArgs(cx, argc, args.array(), "nodeToOffsets", u"%R%*B", &node, &inner)) return false;
  return Offsets(cx, args, node, inner);
}

bool NodeToSourceViewOffsets(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  Run* node = nullptr;
  if (!ParseJSArgs(cx, argc, args.array(), "nodeToSourceViewOffsets", u"%R", &node)) return false;
  return Offsets(cx, args, node, false);
}

bool DocumentOffsetsToNode(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  int start = 0, end = 0;
  bool flag = true;
  if (!ParseJSArgs(cx, argc, args.array(), "offsetsToNode", u"%d%d%*B", &start, &end, &flag)) return false;
  if (end < start) {
    JSReportErrorFormat(cx, kMsgWrongArgumentType, "offsetsToNode", 2);
    return false;
  }
  CorvelDoc* page = SelectionPage(args);
  if (!page) return false;
  return SetNode(cx, page, LookupNodeAtOffsets(page, start, end, flag), args.rval());
}

// Pairs of row and column; a pair outside the table stops the selection
// there, with the pairs before it selected.
bool SetSelectedCells(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  std::vector<int> cells;
  if (!ParseJSArgs(cx, argc, args.array(), "setSelectedCells", u"%@d", &cells)) return false;
  // A list that is not whole pairs of places is refused before anything
  // changes.
  bool whole = cells.size() % 2 == 0;
  // One negative number anywhere refuses the whole list. [0, 0, 1] fails by its odd count, while
  // an empty list passes and just clears the selection below.
  for (int n : cells) whole = whole && n >= 0;
  if (!whole) {
    JSReportErrorFormat(cx, kMsgWrongArgumentType, "setSelectedCells", 1);
    return false;
  }
  CorvelDoc* page = SelectionPage(args);
  CView* view = page ? FindFirstDocOfKind(page, false) : nullptr;
  const auto selected = GetScriptApiNeighbours().selectedTable;
  // No page, no view, an unset slot and a view without a selected table all end in the same
  // message.
  ITableCellSelection* table = view && selected ? selected(view) : nullptr;
  if (!table) {
    JSReportErrorText(cx, CString(u"Please select a table before using this function."));
    return false;
  }
  table->DeselectAllCells();
  for (size_t i = 0; i < cells.size(); i += 2) {
    // The bounds are tested pair by pair, after the old selection is gone. In a table of two rows
    // and two columns, [0, 1, 2, 0, 1, 1] selects cell 0,1, stops at row 2 and does not reach 1,1.
    if (cells[i] >= table->RowCount() || cells[i + 1] >= table->ColumnCount()) {
      JSReportErrorFormat(cx, kMsgWrongArgumentType, "setSelectedCells", 1);
      return false;
    }
    table->AddCellToSelection(cells[i], cells[i + 1]);
  }
  args.rval().setUndefined();
  return true;
}

// The element of the tag selector bar's current entry.
bool GetTagSelectorTag(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CorvelDoc* page = SelectionPage(args);
  CorvelFrame* frame =
      args.thisv().isObject() ? GetDocumentCorvelFrame(UnwrapJSNameFallback(&args.thisv().toObject())) : nullptr;
  const auto current = GetScriptApiNeighbours().tagSelectorRun;
  // Without a frame or a filled slot the run stays null, which SetNode turns into a script null.
  Run* run = frame && current ? current(frame) : nullptr;
  return SetNode(cx, page, run, args.rval());
}

// The first number of a row counts the arguments its native reads, optional ones included. No
// closing row is needed, because the span carries the length.
constexpr JSFunctionSpec kSelectionRows[] = {
    JS_GUARDED_FN("getSelection", GetSelection, 2, 0),
    JS_GUARDED_FN("setSelection", SetDocumentSelection, 3, 0),
    JS_GUARDED_FN("getSelectedNode", GetSelectedNode, 2, 0),
    JS_GUARDED_FN("setSelectedNode", SetSelectedNode, 4, 0),
    JS_GUARDED_FN("nodeToOffsets", DocumentNodeToOffsets, 2, 0),
    JS_GUARDED_FN("nodeToSourceViewOffsets", NodeToSourceViewOffsets, 1, 0),
    JS_GUARDED_FN("offsetsToNode", DocumentOffsetsToNode, 3, 0),
    JS_GUARDED_FN("setSelectedCells", SetSelectedCells, 1, 0),
    JS_GUARDED_FN("getTagSelectorTag", GetTagSelectorTag, 0, 0),
};

}  // namespace

std::span<const JSFunctionSpec> SelectionDocumentFunctions() { return kSelectionRows; }
