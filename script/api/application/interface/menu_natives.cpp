/*
 * Connects script calls about menus to the slots in GetApplicationNeighbours(). An item id is
 * first turned into a command number by CommandOf, and only a number of 0 or more is passed on to
 * be queried or run. List functions are recognised by their exact text through kMenuLists, which
 * gives the kind that the menuListChanged slot receives. An empty slot is no error here: questions
 * answer false and notifications do nothing.
 */
#include "script/api/application/interface/menu_natives.h"

#include "script/api/application/application_neighbours.h"
#include "script/runtime/js_interp.h"
#include "script/runtime/js_native_guard.h"
#include "script/runtime/js_parse_args.h"

namespace {

struct MenuList {
  const char16_t* function;
  int kind;
};

constexpr MenuList kMenuLists[] = {
    {u"tl.getBrowserList()", 0},
    {u"tl.getRecentFileList()", 1},
    {u"tl.getFontList()", 3},
    {u"tl.getDocumentList()", 5},
    {u"tl.getDocumentDOM().getEditableRegionList()", 9},
};

// An empty lookup slot gives -1, which the callers treat like an id without a command.
int CommandOf(const CString& itemId) {
  const auto lookup = GetApplicationNeighbours().menuCommandOf;
  return lookup ? lookup(itemId) : -1;
}

bool IsMenuItemEnabled(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CString itemId;
  if (!ParseJSArgs(cx, argc, args.array(), "isMenuItemEnabled", u"%S", &itemId)) return false;
  const int command = CommandOf(itemId);
  const auto enabled = GetApplicationNeighbours().isMenuCommandEnabled;
  args.rval().setBoolean(command >= 0 && enabled && enabled(command));
  return true;
}

bool DoMenuCommand(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CString itemId;
  if (!ParseJSArgs(cx, argc, args.array(), "doMenuCommand", u"%S", &itemId)) return false;
  const int command = CommandOf(itemId);
  const auto run = GetApplicationNeighbours().runMenuCommand;
  args.rval().setBoolean(command >= 0 && run && run(command));
  return true;
}

// The kind is a template argument because an engine native has a fixed signature with no room for
// it. Each kind thus becomes a function of its own for the table below.
template <int Kind>
bool Reload(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgsFromVp(argc, vp).rval().setUndefined();
  RequestJSReload(Kind);
  return true;
}

bool NotifyMenuUpdated(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  CString menuId, listFunction;
  if (!ParseJSArgs(cx, argc, args.array(), "notifyMenuUpdated", u"%S %S", &menuId, &listFunction)) return false;
  const int kind = MenuListKindOfFunction(listFunction);
  const auto changed = GetApplicationNeighbours().menuListChanged;
  // A list function that is not in the table is dropped without an error, so the script still gets
  // undefined.
  if (kind >= 0 && changed) changed(menuId, kind);
  return true;
}

bool GetMenuNeedsUpdating(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CString menuId;
  if (!ParseJSArgs(cx, argc, args.array(), "getMenuNeedsUpdating", u"%S", &menuId)) return false;
  const auto needs = GetApplicationNeighbours().menuNeedsUpdating;
  args.rval().setBoolean(needs && needs(menuId));
  return true;
}

constexpr JSFunctionSpec kMenuFunctions[] = {
    JS_GUARDED_FN("isMenuItemEnabled", IsMenuItemEnabled, 1, 0),
    JS_GUARDED_FN("doMenuCommand", DoMenuCommand, 1, 0),
    JS_GUARDED_FN("reloadMenus", Reload<kReloadMenus>, 0, 0),
    JS_GUARDED_FN("reloadExtensions", Reload<kReloadExtensions>, 0, 0),
    JS_GUARDED_FN("reloadObjects", Reload<kReloadObjects>, 0, 0),
    JS_GUARDED_FN("notifyMenuUpdated", NotifyMenuUpdated, 2, 0),
    JS_GUARDED_FN("getMenuNeedsUpdating", GetMenuNeedsUpdating, 1, 0),
};

}  // namespace

std::span<const JSFunctionSpec> ApplicationMenuFunctions() { return kMenuFunctions; }

// The whole text must match, brackets included: "tl.getFontList()" gives 3, but "tl.getFontList"
// gives -1. Since 0 is a real kind, callers must test for 0 or more, not for nonzero.
int MenuListKindOfFunction(const CString& listFunction) {
  for (const MenuList& list : kMenuLists) {
    if (listFunction == list.function) return list.kind;
  }
  return -1;
}
