/*
 * Creates the script object through which a page drives the snippets panel. Small wrappers give
 * the panel's methods one signature, and two templates turn them into natives: PanelAnswer hands
 * the result to the script, PanelAction drops it. The panel is looked up afresh on each call, so
 * the script object holds no pointer to it. Of these natives, insertSnippet alone still does its
 * work without a panel, by inserting straight into the active edit target.
 */
#include "script/menus/snippets/snippet_panel_class.h"

#include "script/menus/snippets/snippet_insertion.h"
#include "script/menus/snippets/snippets_panel.h"
#include "script/runtime/js_interp.h"
#include "script/runtime/js_native_guard.h"
#include "script/runtime/js_parse_args.h"

namespace {

// No hooks and no private data: the object has no state to clean up.
constexpr JSClass kSnippetPanelClass = {"SnippetPanel", 0, nullptr, nullptr, nullptr, nullptr};

using PanelQuery = bool (*)(SnippetsPanel& panel);

// A native answering the query's boolean; false without a panel.
template <PanelQuery Query>
bool PanelAnswer(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  SnippetsPanel* panel = SnippetsPanel::Current();
  // The script sees this value. The native's own return value only tells the engine whether the
  // call succeeded, so a missing panel is an answer and not an error.
  args.rval().setBoolean(panel && Query(*panel));
  return true;
}

// A native that only acts.
template <PanelQuery Action>
bool PanelAction(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  // The result is ignored, so a script cannot tell from the call whether, say, a rename took
  // place.
  if (SnippetsPanel* panel = SnippetsPanel::Current()) Action(*panel);
  return true;
}

bool Reload(SnippetsPanel& panel) {
  panel.Reload();
  return true;
}
bool NewFolder(SnippetsPanel& panel) { return panel.NewFolder(); }
bool NewSnippet(SnippetsPanel& panel) { return panel.NewSnippet(); }
bool Rename(SnippetsPanel& panel) { return panel.Rename(); }
bool Remove(SnippetsPanel& panel) { return panel.RemoveSelected(); }
bool CanEdit(SnippetsPanel& panel) { return panel.CanEdit(); }
bool CanInsert(SnippetsPanel& panel) { return panel.CanInsert(); }
bool CanAddShortcut(SnippetsPanel& panel) { return panel.CanAddKeyboardShortcut(); }
bool InsertSelected(SnippetsPanel& panel) { return panel.InsertSnippet(CString()); }

// The panel's Edit button: the page only brackets it as a document change.
bool Edit(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  // Lives until the native returns; nothing else happens inside it.
  JSDocChangeScope change;
  return true;
}

// insertSnippet(path below the Snippets folder); the history replays it.
bool InsertSnippet(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  // Set first, so that the early return for an empty path answers false.
  args.rval().setBoolean(false);
  CString path;
  if (!ParseJSArgs(cx, argc, args.array(), "insertSnippet", u"%S", &path)) return false;
  // An empty path is what InsertSelected passes to the panel, so it is stopped here and does not
  // reach the panel as that call.
  if (path.IsEmpty()) return true;
  SnippetsPanel* panel = SnippetsPanel::Current();
  // A replay runs without the panel too.
  args.rval().setBoolean(panel ? panel->InsertSnippet(path) : InsertSnippetAtPath(path, false));
  return true;
}

// setSelectedSnippet(folders separated by "/", name).
bool SetSelectedSnippet(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setBoolean(false);
  CString folders;
  CString name;
  if (!ParseJSArgs(cx, argc, args.array(), "setSelectedSnippet", u"%S%*S", &folders, &name)) return false;
  SnippetsPanel* panel = SnippetsPanel::Current();
  args.rval().setBoolean(panel && panel->SetSelectedSnippet(folders, name));
  return true;
}

// The history's replay text calls insertSnippet by this name, so renaming the entry would break
// replay. JS_FS_END must stay last, as it ends the table.
constexpr JSFunctionSpec kSnippetPanelFunctions[] = {
    JS_GUARDED_FN("newFolder", PanelAction<NewFolder>, 0, 0),
    JS_GUARDED_FN("newSnippet", PanelAction<NewSnippet>, 0, 0),
    JS_GUARDED_FN("edit", Edit, 0, 0),
    JS_GUARDED_FN("canEdit", PanelAnswer<CanEdit>, 0, 0),
    JS_GUARDED_FN("insert", PanelAnswer<InsertSelected>, 0, 0),
    JS_GUARDED_FN("canInsert", PanelAnswer<CanInsert>, 0, 0),
    JS_GUARDED_FN("rename", PanelAction<Rename>, 0, 0),
    JS_GUARDED_FN("remove", PanelAction<Remove>, 0, 0),
    JS_GUARDED_FN("insertSnippet", InsertSnippet, 1, 0),
    JS_GUARDED_FN("reloadSnippetList", PanelAction<Reload>, 0, 0),
    JS_GUARDED_FN("canAddKeyboardShortcut", PanelAnswer<CanAddShortcut>, 0, 0),
    JS_GUARDED_FN("setSelectedSnippet", SetSelectedSnippet, 2, 0),
    JS_FS_END,
};

}  // namespace

JSObject* NewSnippetPaletteObject(JSContext* cx, JS::HandleObject) {
  // Rooted because defining the functions can allocate and so start a garbage collection.
  JS::RootedObject palette(cx, JS_NewObject(cx, &kSnippetPanelClass));
  if (!palette || !JS_DefineFunctions(cx, palette, kSnippetPanelFunctions)) return nullptr;
  return palette;
}
