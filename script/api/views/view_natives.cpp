/*
 * Implements the Document object's script functions for a page's view mode, visual aids, rulers
 * and toolbars. A typical call parses its arguments, finds the frame from the script's this value,
 * and calls through one of two shared slot tables if that slot is filled; the result goes into
 * args.rval(). Returning false makes the script call fail, while returning true with undefined
 * means there was nothing to do or tell. The setters parse before they look for a window, so bad
 * arguments fail even for a page without one. The function table near the end binds script names
 * to these natives.
 */
#include "script/api/views/view_natives.h"

#include "engine/css/matching/style_lookup_table.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/model/runs/run.h"
#include "engine/model/selection/corvel_selection_manager.h"
#include "engine/view/frame/corvel_frame.h"
#include "engine/view/services/view_services.h"
#include "platform/afx/frame_wnd.h"
#include "script/api/routines/native_results.h"
#include "script/api/routines/page_windows.h"
#include "script/nodes/js_node_objects.h"
#include "script/nodes/js_view_lookups.h"
#include "script/runtime/js_interp.h"
#include "script/runtime/js_name_fallback.h"
#include "script/runtime/js_native_guard.h"
#include "script/runtime/js_parse_args.h"
#include "script/runtime/js_report.h"
#include "script/runtime/js_strings.h"
#include "script/runtime/script_messages.h"

namespace {

// These codes are shared with the viewMode and setViewMode slots, so both sides must change
// together.
constexpr int kDesignMode = 0;
constexpr int kBrowseMode = 1;
constexpr char16_t kBrowserToolbar[] = u"Browser_Toolbar";

// Null when this is not an object or its page has no frame; each caller decides whether that is a
// failure or a quiet no-op.
CorvelFrame* FrameOf(const JS::CallArgs& args) {
  return args.thisv().isObject() ? GetDocumentCorvelFrame(&args.thisv().toObject()) : nullptr;
}

const FrameViewNeighbours& Frames() { return GetFrameViewNeighbours(); }
const ToolbarNeighbours& Toolbars() { return GetToolbarNeighbours(); }

// With no slot installed the frame counts as showing the design view.
int ViewMode(CorvelFrame* frame) { return Frames().viewMode ? Frames().viewMode(frame) : kDesignMode; }

bool GetView(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CorvelFrame* frame = FrameOf(args);
  // Having no window is a failure here, not a default of "design".
  if (!frame) return false;
  return SetStringResult(cx, ViewMode(frame) == kBrowseMode ? u"browse" : u"design", args.rval());
}

// The window whose toolbars answer: the main window when the application
// hosts the document toolbars there, else the page's frame.
CWnd* ToolbarOwner(CorvelFrame* frame) {
  // When the main window hosts the toolbars, the frame is not looked at, so a page without a frame
  // still gets an owner. Otherwise a null frame comes back as a null owner, which callers must
  // test.
  if (Toolbars().hostedInMainWindow && Toolbars().hostedInMainWindow()) {
    return Toolbars().mainWindow ? Toolbars().mainWindow() : nullptr;
  }
  return frame;
}

// Does nothing without an owner or a slot, so SetView and SetToolbarVisibility need no checks of
// their own.
void ShowToolbar(CWnd* owner, const CString& toolbar, bool show) {
  if (owner && Toolbars().setVisible) Toolbars().setVisible(owner, toolbar, show);
}

// Switches the frame's mode and then makes the browser toolbar match. For 'browse', design is
// false: mode 1 is set and the toolbar is shown. For 'design', mode 0 is set, the toolbar is
// hidden and the frame's title is updated.
bool SetView(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  CString mode;
  if (!ParseJSArgsForDocument(cx, NativeDocumentPage(args), 0, argc, args.array(), "setView", u"%S", &mode))
    return false;
  const bool design = mode == u"design";
  // The word must match exactly, so 'Design' is reported as a wrong first argument. This happens
  // before the frame is looked up, so a bad word changes nothing.
  if (!design && mode != u"browse") {
    JSReportErrorFormat(cx, kMsgWrongArgumentType, u"setView", 1);
    return false;
  }
  CorvelFrame* frame = FrameOf(args);
  // A valid word for a page without a window succeeds and does nothing.
  if (!frame) return true;
  if (Frames().setViewMode) Frames().setViewMode(frame, design ? kDesignMode : kBrowseMode);
  ShowToolbar(ToolbarOwner(frame), kBrowserToolbar, !design);
  if (design) frame->OnUpdateFrameTitle(TRUE);
  return true;
}

// The frame's active view by its class: 'h' head view, 'd' design view,
// 'f' frameset view, 0 another or none.
char ActiveViewClass(CorvelFrame* frame) {
  CView* view = frame->GetActiveView();
  const ScriptViewServices& views = GetScriptViewServices();
  if (!view) return 0;
  // The tests run in this order, so a view that passes two of them takes the earlier letter. An
  // empty slot counts as no match.
  if (views.isHeaderView && views.isHeaderView(view)) return 'h';
  if (views.isCorvelView && views.isCorvelView(view)) return 'd';
  if (views.isFramesetView && views.isFramesetView(view)) return 'f';
  return 0;
}

bool GetActiveView(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CorvelFrame* frame = FrameOf(args);
  if (!frame) {
    SetStringResult(cx, u"none", args.rval());
    return false;
  }
  // All three known classes answer "design", whether head, editing or frameset view; a frame with
  // another view or none answers "none".
  return SetStringResult(cx, ActiveViewClass(frame) ? u"design" : u"none", args.rval());
}

bool GetFocus(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CorvelFrame* frame = FrameOf(args);
  // A missing frame gives 0 and so "none", without failing. A frameset view also ends as "none"
  // here, although getActiveView calls it "design".
  const char kind = frame ? ActiveViewClass(frame) : 0;
  return SetStringResult(cx, kind == 'h' ? u"head" : kind == 'd' ? u"body" : u"none", args.rval());
}

bool GetWindowTitle(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  CorvelFrame* frame = FrameOf(args);
  // Undefined means there is no frame or no slot; a frame whose view has no document can still
  // give an empty string.
  if (!frame || !Frames().windowTitle) return true;
  return SetStringResult(cx, Frames().windowTitle(frame), args.rval());
}

// Folds a missing frame, an empty slot and an aid that is off into one answer, false.
bool Aid(CorvelFrame* frame, FrameAid which) { return frame && Frames().aid && Frames().aid(frame, which); }

template <FrameAid Which>
bool GetAid(JSContext*, unsigned argc, JS::Value* vp) {
  // The aid is a template argument, so each table entry gets its own native from this one body.
  // Script arguments are not looked at.
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setBoolean(Aid(FrameOf(args), Which));
  return true;
}

// An aid set only when it changes; without a frame nothing is set, and
// with frameRequired the row fails.
template <FrameAid Which, bool FrameRequired = false>
bool SetAid(JSContext* cx, unsigned argc, JS::Value* vp, const char* name) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  bool on = false;
  // The name is only handed to the parser; the template argument alone decides which aid is set.
  if (!ParseJSArgsForDocument(cx, NativeDocumentPage(args), 0, argc, args.array(), name, u"%B", &on)) return false;
  CorvelFrame* frame = FrameOf(args);
  // With FrameRequired left false, a missing frame falls through to success and nothing is set.
  if (FrameRequired && !frame) return false;
  // If the aid is already on and the script passes true, both sides match and the slot is not
  // called. Without an aid slot the current state reads as off, so only true reaches setAid.
  if (frame && Aid(frame, Which) != on && Frames().setAid) Frames().setAid(frame, Which, on);
  return true;
}

bool SetShowTableBorders(JSContext* cx, unsigned argc, JS::Value* vp) {
  return SetAid<FrameAid::kTableBorders>(cx, argc, vp, "setShowTableBorders");
}

bool SetHideAllVisualAids(JSContext* cx, unsigned argc, JS::Value* vp) {
  return SetAid<FrameAid::kHideAllVisualAids>(cx, argc, vp, "setHideAllVisualAids");
}

// The frame switches to the mode whatever it shows now, as one change of
// the page.
bool SetExpandedTablesMode(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  bool on = false;
  if (!ParseJSArgsForDocument(cx, NativeDocumentPage(args), 0, argc, args.array(), "setExpandedTablesMode", u"%B",
                              &on)) {
    return false;
  }
  // Opened only after the arguments parse, and held until the function returns, so the switch
  // below runs inside it.
  JSDocChangeScope scope;
  CorvelFrame* frame = FrameOf(args);
  // Unlike SetAid, this does not compare with the current state, so the slot is called even when
  // the mode stays the same.
  if (frame && Frames().setAid) Frames().setAid(frame, FrameAid::kExpandedTables, on);
  return true;
}

bool GetShowInvisibleElements(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CorvelFrame* frame = FrameOf(args);
  // This row fails without a frame, where the shared GetAid would answer false; that is why it has
  // its own body.
  if (!frame) return false;
  args.rval().setBoolean(Aid(frame, FrameAid::kInvisibleElements));
  return true;
}

bool SetShowInvisibleElements(JSContext* cx, unsigned argc, JS::Value* vp) {
  // The true argument makes a missing frame a failure, matching getShowInvisibleElements.
  return SetAid<FrameAid::kInvisibleElements, true>(cx, argc, vp, "setShowInvisibleElements");
}

bool GetRulerUnits(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  CorvelFrame* frame = FrameOf(args);
  if (!frame) return true;
  // Without a slot the code is 0, which reads as pixels.
  const int units = Frames().rulerUnits ? Frames().rulerUnits(frame) : 0;
  static constexpr const char16_t* kWords[] = {u"px", u"in", u"cm"};
  // The code indexes kWords, so it must be checked first. Code 1 gives "in"; code 3 would read
  // past the array and fails the call instead.
  if (units < 0 || units > 2) return false;
  return SetStringResult(cx, kWords[units], args.rval());
}

bool GetRulerOrigin(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  CorvelFrame* frame = FrameOf(args);
  if (!frame) return true;
  const POINT origin = Frames().rulerOrigin ? Frames().rulerOrigin(frame) : POINT{0, 0};
  // Rooted because creating the array can run the garbage collector. The script gets x first: an
  // origin of 12, 5 becomes [12, 5].
  JS::RootedValueArray<2> values(cx);
  values[0].setInt32(origin.x);
  values[1].setInt32(origin.y);
  JSObject* array = JS::NewArrayObject(cx, values);
  // A null array means the engine could not create it, and false passes that failure on.
  if (!array) return false;
  args.rval().setObject(*array);
  return true;
}

bool SetRulerOrigin(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  int x = 0, y = 0;
  if (!ParseJSArgsForDocument(cx, NativeDocumentPage(args), 0, argc, args.array(), "setRulerOrigin", u"%d %d", &x,
                              &y)) {
    return false;
  }
  CorvelFrame* frame = FrameOf(args);
  // The two numbers go to the slot as parsed, in the same x, y order that getRulerOrigin returns.
  if (frame && Frames().setRulerOrigin) Frames().setRulerOrigin(frame, POINT{x, y});
  return true;
}

// Refreshes from the page outwards: styles first, then the view's layout, then the selection. The
// layout must come after the styles, or it would be built from the old ones.
bool RefreshViews(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  CorvelDoc* page = NativeDocumentPage(args);
  if (!page) return false;
  // A page without a root run has no styles to rebuild, but its view is still refreshed.
  if (Run* root = page->GetRootRun()) {
    // The range runs from just before the root run to just after it, so the whole page is covered.
    page->GetStyleLookupTable().RebuildStyles(RunRange(RunPos{root, kOffsetBefore}, RunPos{root, kOffsetAfter}, 2));
  }
  if (CView* view = FindFirstDocOfKind(page, false)) {
    if (Frames().relayoutView) Frames().relayoutView(view);
    // The selection is refreshed last, against the new layout, and is marked dirty before it is
    // updated. Without a view this step is skipped along with the layout.
    if (CorvelSelectionManager* manager = ViewSelectionManager()) {
      manager->MarkDirty();
      manager->Update();
    }
  }
  return true;
}

bool SetDragAndDrop(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  // Kept in a variable because both the parser and the view lookup need it; it may be null, so it
  // is tested before the lookup.
  CorvelDoc* page = NativeDocumentPage(args);
  bool on = false;
  if (!ParseJSArgsForDocument(cx, page, 0, argc, args.array(), "setDragAndDrop", u"%B", &on)) return false;
  CView* view = page ? FindFirstDocOfKind(page, true) : nullptr;
  // Having no view fails the call, while having a view but no slot succeeds without effect.
  if (!view) return false;
  if (Frames().setDragAndDrop) Frames().setDragAndDrop(view, on);
  return true;
}

bool GetToolbarVisibility(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CString toolbar;
  if (!ParseJSArgsForDocument(cx, NativeDocumentPage(args), 0, argc, args.array(), "getToolbarVisibility", u"%S",
                              &toolbar)) {
    return false;
  }
  // FrameOf may give null here; the main window can still be the owner when it hosts the toolbars.
  CWnd* owner = ToolbarOwner(FrameOf(args));
  // The tests run left to right, so the slot is called only when there is an owner and the slot is
  // filled. Otherwise the script gets false.
  args.rval().setBoolean(owner && Toolbars().visible && Toolbars().visible(owner, toolbar));
  return true;
}

bool SetToolbarVisibility(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  CString toolbar;
  bool show = false;
  if (!ParseJSArgsForDocument(cx, NativeDocumentPage(args), 0, argc, args.array(), "setToolbarVisibility", u"%S %B",
                              &toolbar, &show)) {
    return false;
  }
  // With no window or no slot this still succeeds, so a script cannot tell from the result whether
  // the toolbar changed.
  ShowToolbar(ToolbarOwner(FrameOf(args)), toolbar, show);
  return true;
}

bool SetToolbarItemAttribute(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  // All four strings are parsed before the owner is looked up, so a call with bad arguments leaves
  // the toolbar untouched.
  CString toolbar, item, name, value;
  if (!ParseJSArgsForDocument(cx, NativeDocumentPage(args), 0, argc, args.array(), "setToolbarItemAttribute",
                              u"%S %S %S %S", &toolbar, &item, &name, &value)) {
    return false;
  }
  CWnd* owner = ToolbarOwner(FrameOf(args));
  if (owner && Toolbars().setItemAttribute) Toolbars().setItemAttribute(owner, toolbar, item, name, value);
  return true;
}

bool GetShowToolbarIconLabels(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CWnd* owner = ToolbarOwner(FrameOf(args));
  // Which toolbars the answer covers is up to the slot; this row only picks the owner.
  args.rval().setBoolean(owner && Toolbars().iconLabels && Toolbars().iconLabels(owner));
  return true;
}

bool SetShowToolbarIconLabels(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  bool on = false;
  if (!ParseJSArgsForDocument(cx, NativeDocumentPage(args), 0, argc, args.array(), "setShowToolbarIconLabels", u"%B",
                              &on)) {
    return false;
  }
  CWnd* owner = ToolbarOwner(FrameOf(args));
  // The value is passed on without comparing it with the current one.
  if (owner && Toolbars().setIconLabels) Toolbars().setIconLabels(owner, on);
  return true;
}

bool ActivateToolbarItem(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  CString toolbar, item;
  // Starts as false and stays so if the parser leaves it unfilled; the value is then handed to the
  // slot.
  bool flag = false;
  if (!ParseJSArgsForDocument(cx, NativeDocumentPage(args), 0, argc, args.array(), "activateToolbarItem", u"%S%S%*B",
                              &toolbar, &item, &flag)) {
    return false;
  }
  CWnd* owner = ToolbarOwner(FrameOf(args));
  if (owner && Toolbars().activateItem) Toolbars().activateItem(owner, toolbar, item, flag);
  return true;
}

bool GetToolbarIdArray(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CString name;
  if (!ParseJSArgsForDocument(cx, NativeDocumentPage(args), 0, argc, args.array(), "getToolbarIdArray", u"%S", &name)) {
    return false;
  }
  // Rooted so the strings already collected survive a garbage collection set off by making the
  // next one or the array.
  JS::RootedValueVector ids(cx);
  // The ids do not depend on the page's window, so no owner is looked up. With no slot the script
  // gets an empty array, not undefined, and can loop over it either way.
  if (Toolbars().toolbarIds) {
    for (const CString& id : Toolbars().toolbarIds(name)) {
      JSString* string = JSNewStringFromCString(cx, id);
      // A failed string or a failed append ends the whole call, so the script never gets a partial
      // list.
      if (!string || !ids.append(JS::StringValue(string))) return false;
    }
  }
  JSObject* array = JS::NewArrayObject(cx, ids);
  if (!array) return false;
  args.rval().setObject(*array);
  return true;
}

bool GetToolbarLabel(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CString toolbar;
  if (!ParseJSArgsForDocument(cx, NativeDocumentPage(args), 0, argc, args.array(), "getToolbarLabel", u"%S",
                              &toolbar)) {
    return false;
  }
  // Without a slot the label is an empty string. Like the id list, it needs no window.
  return SetStringResult(cx, Toolbars().toolbarLabel ? Toolbars().toolbarLabel(toolbar) : CString(), args.rval());
}

// The page's window has no information popup: the rows show nothing.
bool ShowInfoMessagePopup(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  CString location, message;
  int timeout = 0;
  // The arguments are still parsed so that bad ones fail the call; the parsed values are then
  // dropped.
  return ParseJSArgsForDocument(cx, NativeDocumentPage(args), 0, argc, args.array(), "showInfoMessagePopup",
                                u"%S %S %*d", &location, &message, &timeout);
}

bool HideInfoMessagePopup(JSContext*, unsigned argc, JS::Value* vp) {
  // Always succeeds, and does not look at the script's arguments.
  JS::CallArgsFromVp(argc, vp).rval().setUndefined();
  return true;
}

// The first number is the argument count declared to the engine; the natives do their own checking
// when they parse. The aids without a native of their own use a GetAid instance. The list has no
// end marker, so it must be read by its length.
constexpr JSFunctionSpec kViewFunctions[] = {
    JS_GUARDED_FN("getView", GetView, 0, 0),
    JS_GUARDED_FN("setView", SetView, 1, 0),
    JS_GUARDED_FN("getActiveView", GetActiveView, 0, 0),
    JS_GUARDED_FN("getFocus", GetFocus, 0, 0),
    JS_GUARDED_FN("getWindowTitle", GetWindowTitle, 0, 0),
    JS_GUARDED_FN("getShowRulers", GetAid<FrameAid::kRulers>, 0, 0),
    JS_GUARDED_FN("getRulerUnits", GetRulerUnits, 0, 0),
    JS_GUARDED_FN("getRulerOrigin", GetRulerOrigin, 0, 0),
    JS_GUARDED_FN("setRulerOrigin", SetRulerOrigin, 2, 0),
    JS_GUARDED_FN("getShowGrid", GetAid<FrameAid::kGrid>, 0, 0),
    JS_GUARDED_FN("getSnapToGrid", GetAid<FrameAid::kSnapToGrid>, 0, 0),
    JS_GUARDED_FN("getShowLayoutView", GetAid<FrameAid::kLayoutView>, 0, 0),
    JS_GUARDED_FN("getShowLayoutTableTabs", GetAid<FrameAid::kLayoutTableTabs>, 0, 0),
    JS_GUARDED_FN("getShowTableWidths", GetAid<FrameAid::kTableWidths>, 0, 0),
    JS_GUARDED_FN("getExpandedTablesMode", GetAid<FrameAid::kExpandedTables>, 0, 0),
    JS_GUARDED_FN("setExpandedTablesMode", SetExpandedTablesMode, 1, 0),
    JS_GUARDED_FN("getShowTableBorders", GetAid<FrameAid::kTableBorders>, 0, 0),
    JS_GUARDED_FN("setShowTableBorders", SetShowTableBorders, 1, 0),
    JS_GUARDED_FN("getHideAllVisualAids", GetAid<FrameAid::kHideAllVisualAids>, 0, 0),
    JS_GUARDED_FN("setHideAllVisualAids", SetHideAllVisualAids, 1, 0),
    JS_GUARDED_FN("getShowInvisibleElements", GetShowInvisibleElements, 0, 0),
    JS_GUARDED_FN("setShowInvisibleElements", SetShowInvisibleElements, 1, 0),
    JS_GUARDED_FN("refreshViews", RefreshViews, 0, 0),
    JS_GUARDED_FN("setDragAndDrop", SetDragAndDrop, 1, 0),
    JS_GUARDED_FN("getToolbarVisibility", GetToolbarVisibility, 1, 0),
    JS_GUARDED_FN("setToolbarVisibility", SetToolbarVisibility, 2, 0),
    JS_GUARDED_FN("setToolbarItemAttribute", SetToolbarItemAttribute, 4, 0),
    JS_GUARDED_FN("getShowToolbarIconLabels", GetShowToolbarIconLabels, 0, 0),
    JS_GUARDED_FN("setShowToolbarIconLabels", SetShowToolbarIconLabels, 1, 0),
    JS_GUARDED_FN("activateToolbarItem", ActivateToolbarItem, 3, 0),
    JS_GUARDED_FN("getToolbarIdArray", GetToolbarIdArray, 1, 0),
    JS_GUARDED_FN("getToolbarLabel", GetToolbarLabel, 1, 0),
    JS_GUARDED_FN("showInfoMessagePopup", ShowInfoMessagePopup, 3, 0),
    JS_GUARDED_FN("hideInfoMessagePopup", HideInfoMessagePopup, 0, 0),
};

}  // namespace

// The span points at the constant table, which lives as long as the program, so callers may keep
// it. It also carries the length that the unterminated table needs.
std::span<const JSFunctionSpec> ViewDocumentFunctions() { return kViewFunctions; }

// The table is created on first use, so installers may run in whatever order they like. Its slots
// start null, and the rows test each one before calling it. Callers get a reference to the one
// shared table, so a slot assigned through it takes effect for later calls at once.
FrameViewNeighbours& GetFrameViewNeighbours() {
  static FrameViewNeighbours neighbours;
  return neighbours;
}

// One table for the whole process, kept apart from the frame slots so that the toolbar code can
// fill or reset it on its own.
ToolbarNeighbours& GetToolbarNeighbours() {
  static ToolbarNeighbours neighbours;
  return neighbours;
}
