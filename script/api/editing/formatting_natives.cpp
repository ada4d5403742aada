/*
 * Reads and changes font markup, style classes and table structure for script calls on a document.
 * Font and class changes are first checked against the role; then the page's editing view gives
 * the selected range and SelectionCommand works on it. Style classes and table heights go instead
 * through slots that other owners install. The inside-table and locked-table queries ask the
 * active editing view, not the page the call was made on. Without a view a row gives a neutral
 * answer or fails the call, depending on the row.
 */
#include "script/api/editing/formatting_natives.h"

#include "engine/document/core/corvel_doc.h"
#include "engine/edit/commands/selection_command.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/attr_registry.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/names/tag_registry.h"
#include "engine/model/runs/run.h"
#include "engine/model/selection/selection_state.h"
#include "engine/view/view/corvel_view.h"
#include "foundation/neighbours/neighbour_services.h"
#include "script/api/commands/command_call.h"
#include "script/api/roles/role_permissions.h"
#include "script/api/roles/role_settings.h"
#include "script/api/routines/native_results.h"
#include "script/api/routines/page_windows.h"
#include "script/api/routines/script_selection.h"
#include "script/api/routines/view_selection_range.h"
#include "script/nodes/js_node_objects.h"
#include "script/nodes/js_view_lookups.h"
#include "script/runtime/js_name_fallback.h"
#include "script/runtime/js_native_guard.h"
#include "script/runtime/js_parse_args.h"
#include "script/runtime/js_report.h"
#include "script/runtime/js_strings.h"
#include "script/runtime/script_messages.h"

namespace {

// The end form of a range that reaches the end of a run.
constexpr int kEndOfRun = 2147483647;

// The page's first editing view and its selection; false without either.
bool ViewAndSelection(CorvelDoc* page, CView*& view, RunRange& range) {
  view = page ? FindFirstDocOfKind(page, false) : nullptr;
  // The flag is dropped, so rows using this helper also act on a selection reported as incomplete;
  // ConvertHeights needs the flag and therefore asks the view itself.
  bool complete = false;
  return view && GetViewSelectionRange(view, range, complete);
}

bool HasCharacterMarkup(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CorvelDoc* page = NativeDocumentPage(args);
  CString tag;
  if (!ParseJSArgsForDocument(cx, page, 0, argc, args.array(), "hasCharacterMarkup", u"%S", &tag)) return false;
  CView* view = nullptr;
  RunRange range;
  bool carries = false;
  if (ViewAndSelection(page, view, range)) {
    const int tagId = TagNameToId(tag, false);
    carries = tagId > 0 && SelectionCommand(*page).HasCharacterMarkup(range, tagId) == 1;
  }
  args.rval().setBoolean(carries);
  return true;
}

bool GetFontMarkup(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  CorvelDoc* page = NativeDocumentPage(args);
  CString attribute;
  if (!ParseJSArgsForDocument(cx, page, 0, argc, args.array(), "getFontMarkup", u"%S", &attribute)) return false;
  CView* view = nullptr;
  RunRange range;
  if (!ViewAndSelection(page, view, range)) return true;
  SelectionCommand command(*page);
  CString value;
  bool one = false;
  // The star covers two cases: an attribute other than face, size and color, and a value the
  // command does not report as one for the range. A page without a view has already answered
  // undefined, so a script can tell that apart.
  switch (AttrNameToId(attribute, false, false)) {
    case ATTR_FACE: one = command.GetFontFace(range, value, false) == 1; break;
    case ATTR_SIZE: one = command.GetFontSize(range, value); break;
    case ATTR_COLOR: one = command.GetFontColor(range, value); break;
    default: break;
  }
  return SetStringResult(cx, one ? value : CString(u"*"), args.rval());
}

// The removal with an empty value, else the apply, on SPAN (CSS) or FONT.
void ApplyOrRemoveFont(CorvelDoc& page, const RunRange& range, int attrId, const CString& value, bool css) {
  SelectionCommand command(page);
  const int tag = css ? TAG_SPAN : TAG_FONT;
  if (value.IsEmpty()) {
    command.RemoveFontAttribute(range, tag, attrId, css);
  } else {
    command.ApplyFontAttribute(range, tag, attrId, value, false, css);
  }
}

// A change the role does not allow is refused: the page stays as it is
// and the call answers false.
bool RoleRefuses(RoleChange change, CorvelDoc* page, const JS::CallArgs& args) {
  // True tells the caller to stop and return success to the engine, so the script sees a plain
  // false and no exception.
  if (RoleAllowsChange(change, page)) return false;
  args.rval().setBoolean(false);
  return true;
}

bool RoleRefusesFont(const CString& name, CorvelDoc* page, const JS::CallArgs& args) {
  RoleChange change;
  // A name that FontChangeOf does not map is not refused here. The order matters, because change
  // is unset in that case and must not reach RoleRefuses. Attribute names and style properties
  // both come through here.
  return FontChangeOf(name, change) && RoleRefuses(change, page, args);
}

bool ApplyFontMarkup(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  CorvelDoc* page = NativeDocumentPage(args);
  CString attribute, value;
  if (!ParseJSArgsForDocument(cx, page, 0, argc, args.array(), "applyFontMarkup", u"%S %S", &attribute, &value)) {
    return false;
  }
  // Refusal comes before the view lookup, so a refused role answers false even on a page without a
  // view, where an allowed one makes the call fail.
  if (RoleRefusesFont(attribute, page, args)) return true;
  CView* view = nullptr;
  RunRange range;
  if (!ViewAndSelection(page, view, range)) return false;
  ApplyOrRemoveFont(*page, range, AttrNameToId(attribute, false, true), value, GetUseCSSForCurrentRole());
  return true;
}

bool RemoveFontMarkup(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  CorvelDoc* page = NativeDocumentPage(args);
  CString attribute;
  if (!ParseJSArgsForDocument(cx, page, 0, argc, args.array(), "removeFontMarkup", u"%S", &attribute)) return false;
  if (RoleRefusesFont(attribute, page, args)) return true;
  CView* view = nullptr;
  RunRange range;
  if (!ViewAndSelection(page, view, range)) return false;
  SelectionCommand(*page).RemoveFontAttribute(range, TAG_FONT, AttrNameToId(attribute, false, true),
                                              GetUseCSSForCurrentRole());
  return true;
}

// The font attribute a style property stands for; 0 for another property.
int StylePropertyAttribute(const CString& property) {
  if (property.CompareNoCase(u"font-family") == 0) return ATTR_FACE;
  if (property.CompareNoCase(u"font-size") == 0) return ATTR_SIZE;
  if (property.CompareNoCase(u"color") == 0) return ATTR_COLOR;
  if (property.CompareNoCase(u"background-color") == 0) return ATTR_BGCOLOR;
  return 0;
}

template <bool Apply>
bool FontMarkupAsStyle(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  CorvelDoc* page = NativeDocumentPage(args);
  const char16_t* name = Apply ? u"applyFontMarkupAsStyle" : u"removeFontMarkupAsStyle";
  CString property, value;
  // The removal form parses only the property and leaves value empty, which is what makes
  // ApplyOrRemoveFont remove instead of apply. An apply call with an empty value therefore removes
  // as well.
  const bool parsed =
      Apply ? ParseJSArgsForDocument(cx, page, 0, argc, args.array(), "applyFontMarkupAsStyle", u"%S %S", &property,
                                     &value)
            : ParseJSArgsForDocument(cx, page, 0, argc, args.array(), "removeFontMarkupAsStyle", u"%S", &property);
  if (!parsed) return false;
  if (RoleRefusesFont(property, page, args)) return true;
  CView* view = nullptr;
  RunRange range;
  if (!ViewAndSelection(page, view, range)) return false;
  const int attrId = StylePropertyAttribute(property);
  // The property text-align, for example, gives 0 and an error naming argument 1. The check
  // follows the view lookup, so without a view the call fails before this message is reached.
  if (!attrId) {
    JSReportErrorFormat(cx, kMsgWrongArgumentType, name, 1);
    return false;
  }
  ApplyOrRemoveFont(*page, range, attrId, value, true);
  return true;
}

bool ApplyStyleThroughPanel(JSContext* cx, const char* nativeName, CorvelDoc* page, Run* node, const CString& className,
                            const CString& attribute, bool flag) {
  const auto apply = GetFormattingNeighbours().applyStyle;
  if (!apply) return ReportEmptySlot(cx, "FormattingNeighbours.applyStyle", nativeName);
  // This has to come before the panel runs, because with a null node the panel works on the page's
  // selection.
  ReportPendingSelectionChanges();
  apply(page, node, className, AttrNameToId(attribute, false, true), flag);
  return true;
}

bool ApplyCSSStyle(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  CorvelDoc* page = NativeDocumentPage(args);
  Run* node = nullptr;
  // Defaults for the arguments marked optional by the star in the format: a call with null and
  // 'small' applies small to the selection through the class attribute with the flag off.
  CString className, attribute = u"class";
  bool flag = false;
  if (!ParseJSArgsForDocument(cx, page, 0, argc, args.array(), "applyCSSStyle", u"%N %S %*S %*B", &node, &className,
                              &attribute, &flag)) {
    return false;
  }
  if (RoleRefuses(RoleChange::kStyleClasses, page, args)) return true;
  return ApplyStyleThroughPanel(cx, "applyCSSStyle", page, node, className, attribute, flag);
}

bool RemoveCSSStyle(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  CorvelDoc* page = NativeDocumentPage(args);
  Run* node = nullptr;
  CString attribute = u"class";
  if (!ParseJSArgsForDocument(cx, page, 0, argc, args.array(), "removeCSSStyle", u"%*N %*S", &node, &attribute)) {
    return false;
  }
  if (RoleRefuses(RoleChange::kStyleClasses, page, args)) return true;
  return ApplyStyleThroughPanel(cx, "removeCSSStyle", page, node, CString(), attribute, false);
}

bool GetTextFormat(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CorvelDoc* page = NativeDocumentPage(args);
  if (!page) return false;
  CView* view = nullptr;
  RunRange range;
  CString format;
  if (ViewAndSelection(page, view, range)) {
    Run* block = nullptr;
    const int state = SelectionCommand(*page).GetParagraphFormat(range, &block);
    // State 2 stands for blocks that differ, as from a heading into a paragraph, and gives the
    // star. State 1 gives the block's tag in lower case, h1 for a caret in such a heading.
    // Anything else, a missing view included, leaves the empty string.
    if (state == 2) {
      format = u"*";
    } else if (state == 1 && block && block->IsTagged()) {
      format = TagIdToName(block->tag);
      format.MakeLower();
    }
  }
  return SetStringResult(cx, format, args.rval());
}

bool GetTableExtent(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CorvelDoc* page = NativeDocumentPage(args);
  // These zeros remain when the query sets nothing, as on a page without an editing view; with a
  // view but no table selected as an object the script gets -1,-1.
  int extents[2] = {0, 0};
  if (page) GetSelectedTableExtent(page, extents[0], extents[1]);
  JS::RootedValueArray<2> values(cx);
  values[0].setInt32(extents[0]);
  values[1].setInt32(extents[1]);
  JSObject* array = JS::NewArrayObject(cx, values);
  if (!array) return false;
  args.rval().setObject(*array);
  return true;
}

template <bool Rows>
bool InsertTableLines(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  CorvelDoc* page = NativeDocumentPage(args);
  int count = 0;
  bool before = false;
  if (!ParseJSArgsForDocument(cx, page, 0, argc, args.array(), Rows ? "insertTableRows" : "insertTableColumns",
                              u"%d %B", &count, &before)) {
    return false;
  }
  CView* view = nullptr;
  RunRange range;
  // Without a view the insertion is silently skipped and the script gets undefined, unlike
  // setTableCellTag, which fails the call.
  if (!ViewAndSelection(page, view, range)) return true;
  SelectionCommand command(*page);
  if (Rows) {
    command.InsertTableRows(range, count, before);
  } else {
    command.InsertTableColumns(range, count, before);
  }
  return true;
}

bool SetTableCellTag(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  CorvelDoc* page = NativeDocumentPage(args);
  CString name;
  if (!ParseJSArgsForDocument(cx, page, 0, argc, args.array(), "setTableCellTag", u"%S", &name)) return false;
  int tag = 0;
  if (name.CompareNoCase(u"td") == 0) tag = TAG_TD;
  if (name.CompareNoCase(u"th") == 0) tag = TAG_TH;
  // Names other than td and th are ignored without an error and before the view is looked up, so
  // 'tr' changes nothing.
  if (!tag) return true;
  CView* view = nullptr;
  RunRange range;
  if (!ViewAndSelection(page, view, range)) return false;
  SelectionCommand(*page).SetTableCellTag(range, tag);
  return true;
}

template <bool ToPixels>
bool ConvertHeights(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  CorvelDoc* page = NativeDocumentPage(args);
  CView* view = page ? FindFirstDocOfKind(page, false) : nullptr;
  RunRange range;
  bool complete = false;
  const auto convert = GetFormattingNeighbours().convertSelectedTableHeights;
  // Nothing happens unless the selection is complete and the slot is installed; the script gets
  // undefined either way.
  if (view && GetViewSelectionRange(view, range, complete) && complete && convert) convert(view, ToPixels);
  return true;
}

bool IsCell(const Run* run) { return run && run->IsTagged() && (run->tag == TAG_TD || run->tag == TAG_TH); }

// The active editing view's page and selection; false without a view.
bool ActiveViewSelection(CorvelDoc*& page, RunRange& range) {
  // The page comes from the view that is active now, so these answers can concern another document
  // than the one the script called.
  CorvelView* view = ServiceGetActiveCorvelView();
  page = view ? ServiceViewDocument(view) : nullptr;
  bool complete = false;
  return page && GetViewSelectionRange(view, range, complete);
}

bool IsInsideTable(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CorvelDoc* page = nullptr;
  RunRange range;
  bool inside = false;
  if (ActiveViewSelection(page, range)) {
    // An object selection is judged by its own state alone: a cell grid counts as inside, another
    // object does not, even when it lies in a cell.
    if (range.QuerySelectedObject(0)) {
      const SelectionState* state = range.GetObjectSelectionData(0);
      inside = state && state->IsCellGrid();
    } else {
      // Climbs from the start run towards the root and stops at the first cell. Text directly in a
      // TD answers true at its parent; a range that begins outside every cell answers false even
      // if it ends in one.
      for (Run* run = range.start.run; run && !inside; run = run->parent) inside = IsCell(run);
    }
  }
  args.rval().setBoolean(inside);
  return true;
}

bool IsTableLocked(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CorvelDoc* page = nullptr;
  RunRange range;
  bool locked = false;
  Run* start = nullptr;
  if (ActiveViewSelection(page, range)) start = range.start.run;
  // A range that starts on the table run itself answers false. Otherwise the search begins at the
  // parent and stops at the nearest table, so with nested tables only the inner one is judged.
  if (start && !(start->IsTagged() && start->tag == TAG_TABLE)) {
    Run* table = start->parent;
    while (table && !(table->IsTagged() && table->tag == TAG_TABLE)) table = table->parent;
    if (table) {
      // One range covers the opening tag, offsets 0 to 1, and the other the closing tag, from the
      // end of the run to -1. Both have to meet a locked region, so a table locked only at one end
      // answers false.
      RunRange opening(RunPos{table, 0}, RunPos{table, 1}, 2);
      RunRange closing(RunPos{table, kEndOfRun}, RunPos{table, -1}, 2);
      locked = page->RangeMeetsLockedRegion(opening) && page->RangeMeetsLockedRegion(closing);
    }
  }
  args.rval().setBoolean(locked);
  return true;
}

// The number after each native is its declared argument count, optional ones included:
// applyCSSStyle says 4 although two may be left out.
constexpr JSFunctionSpec kFormattingFunctions[] = {
    JS_GUARDED_FN("hasCharacterMarkup", HasCharacterMarkup, 1, 0),
    JS_GUARDED_FN("getFontMarkup", GetFontMarkup, 1, 0),
    JS_GUARDED_FN("applyFontMarkup", ApplyFontMarkup, 2, 0),
    JS_GUARDED_FN("removeFontMarkup", RemoveFontMarkup, 1, 0),
    JS_GUARDED_FN("applyFontMarkupAsStyle", FontMarkupAsStyle<true>, 2, 0),
    JS_GUARDED_FN("removeFontMarkupAsStyle", FontMarkupAsStyle<false>, 1, 0),
    JS_GUARDED_FN("applyCSSStyle", ApplyCSSStyle, 4, 0),
    JS_GUARDED_FN("removeCSSStyle", RemoveCSSStyle, 2, 0),
    JS_GUARDED_FN("getTextFormat", GetTextFormat, 0, 0),
    JS_GUARDED_FN("getTableExtent", GetTableExtent, 0, 0),
    JS_GUARDED_FN("insertTableRows", InsertTableLines<true>, 2, 0),
    JS_GUARDED_FN("insertTableColumns", InsertTableLines<false>, 2, 0),
    JS_GUARDED_FN("setTableCellTag", SetTableCellTag, 1, 0),
    JS_GUARDED_FN("convertHeightsToPixels", ConvertHeights<true>, 0, 0),
    JS_GUARDED_FN("convertHeightsToPercent", ConvertHeights<false>, 0, 0),
    JS_GUARDED_FN("isInsideTable", IsInsideTable, 0, 0),
    JS_GUARDED_FN("isTableLocked", IsTableLocked, 0, 0),
};

}  // namespace

std::span<const JSFunctionSpec> FormattingDocumentFunctions() { return kFormattingFunctions; }

FormattingNeighbours& GetFormattingNeighbours() {
  // One shared instance with empty slots at first. Rows read a slot at the time of the call, so an
  // owner may install it late.
  static FormattingNeighbours neighbours;
  return neighbours;
}
