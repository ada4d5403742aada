/*
 * Gives scripts an object for choosing the insert bar's category and for storing menu button
 * defaults. The category goes to a neighbour slot and is ignored if that slot is empty. The
 * defaults are written to and read from one profile section with the button id as key, so they
 * outlive the script object, which holds no data itself.
 */
#include "script/api/application/interface/object_palette_class.h"

#include "platform/reg/profile.h"
#include "script/api/application/application_neighbours.h"
#include "script/api/frame/native_stubs.h"
#include "script/runtime/js_native_guard.h"
#include "script/runtime/js_parse_args.h"
#include "script/runtime/js_strings.h"

namespace {

constexpr JSClass kObjectPaletteClass = {"ObjectPalette", 0, nullptr, nullptr, nullptr, nullptr};

bool SetActiveCategory(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  CString name;
  if (!ParseJSArgs(cx, args.length(), args.array(), "setActiveCategory", u"%S", &name)) return false;
  if (auto select = GetApplicationNeighbours().selectInsertBarCategory) select(name);
  return true;
}

// setMenuDefault(button id, item id): an empty item id forgets the default.
bool SetMenuDefault(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  CString button, item;
  if (!ParseJSArgs(cx, args.length(), args.array(), "setMenuDefault", u"%S%S", &button, &item)) return false;
  // Passing null removes the profile entry, whereas an empty text would be stored as a value.
  return pl::AppProfile().WriteProfileString(kMenuButtonDefaultsSection, button,
                                             item.IsEmpty() ? nullptr : item.GetString()) != FALSE;
}

bool GetMenuDefault(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CString button;
  if (!ParseJSArgs(cx, args.length(), args.array(), "getMenuDefault", u"%S", &button)) return false;
  // A button without a stored default gives an empty string, not null or undefined, so scripts
  // have to test for empty text.
  JSString* item =
      JSNewStringFromCString(cx, pl::AppProfile().GetProfileString(kMenuButtonDefaultsSection, button, u""));
  if (!item) return false;
  args.rval().setString(item);
  return true;
}

// JS_InitClass gets only a pointer to this table and no length, so JS_FS_END must stay last.
constexpr JSFunctionSpec kObjectPaletteFunctions[] = {
    JS_GUARDED_FN("setActiveCategory", SetActiveCategory, 0, 0),
    JS_GUARDED_FN("setMenuDefault", SetMenuDefault, 2, 0),
    JS_GUARDED_FN("getMenuDefault", GetMenuDefault, 1, 0),
    JS_FS_END,
};

}  // namespace

JSObject* InitObjectPaletteJSClass(JSContext* cx, JS::HandleObject window, JS::HandleObject parentProto) {
  return JS_InitClass(cx, window, parentProto, &kObjectPaletteClass, JSNativeReturnTrue, 0, nullptr,
                      kObjectPaletteFunctions, nullptr, nullptr);
}
