/*
 * Gives a window its global names: for each object it runs the installed creator, or a bare
 * default when none is installed, and defines the result on the window or on the application
 * object. The application object is made before the rows that hang on it, and those are skipped
 * without it. Failures are cleared and leave names out rather than stopping the run, so
 * DefineJSGlobalProperties returns true in every case.
 */
#include "script/api/frame/global_names.h"

#include <initializer_list>

#include "script/api/frame/obj_window_init.h"
#include "script/api/frame/window_members.h"
#include "script/extensions/extension_libraries.h"
#include "script/runtime/js_classes.h"

namespace {

JSObject* NewObjectWithProto(JSContext* cx, JS::HandleObject proto) {
  return proto ? JS_NewObjectWithGivenProto(cx, nullptr, proto) : JS_NewPlainObject(cx);
}

template <JSBuiltInClass Cls>
JSObject* NewBareBuiltIn(JSContext* cx, JS::HandleObject window) {
  // A window without the class gives a null prototype, and the object then becomes a plain one.
  JS::RootedObject proto(cx, GetJSClassPrototype(window, Cls));
  return NewObjectWithProto(cx, proto);
}

// The classes of the class-init listeners are kept on the window under
// their names.
template <const char* Name>
JSObject* NewBareListed(JSContext* cx, JS::HandleObject window) {
  // Looks up window[Name].prototype. If either step yields no object, the prototype stays null and
  // a plain object is made.
  JS::RootedValue holder(cx), proto(cx);
  JS::RootedObject prototype(cx);
  if (JS_GetProperty(cx, window, Name, &holder) && holder.isObject()) {
    JS::RootedObject holderObject(cx, &holder.toObject());
    if (JS_GetProperty(cx, holderObject, "prototype", &proto) && proto.isObject()) prototype = &proto.toObject();
  }
  // A failed lookup may have left an exception, which must not be pending when the object is
  // created.
  JS_ClearPendingException(cx);
  return NewObjectWithProto(cx, prototype);
}

// Indexed by the value of GlobalObject, so the order must match the enum: entry 7, for example, is
// kStartPage. A forgotten last row would leave a null that Create calls.
constexpr GlobalObjectCreator kBareCreators[kGlobalObjectCount] = {
    NewBareBuiltIn<JSBuiltInClass::kNavigator>,
    NewBareBuiltIn<JSBuiltInClass::kTessaline>,
    NewBareBuiltIn<JSBuiltInClass::kCSSStylePalette>,
    NewBareBuiltIn<JSBuiltInClass::kCSSRuleTracker>,
    NewBareBuiltIn<JSBuiltInClass::kBehaviorPalette>,
    NewBareBuiltIn<JSBuiltInClass::kObjectPalette>,
    NewBareBuiltIn<JSBuiltInClass::kSite>,
    NewBareListed<kStartPageClassName>,
    NewBareBuiltIn<JSBuiltInClass::kEvent>,
    NewBareBuiltIn<JSBuiltInClass::kHTTP>,
    NewBareBuiltIn<JSBuiltInClass::kTagLibrary>,
    NewBareListed<kTasksPaletteClassName>,
    NewBareListed<kSnippetPanelClassName>,
};

// Null means that the bare creator at the same index applies.
GlobalObjectCreator g_creators[kGlobalObjectCount] = {};

JSObject* Create(JSContext* cx, JS::HandleObject window, GlobalObject which) {
  const int index = static_cast<int>(which);
  const GlobalObjectCreator creator = g_creators[index] ? g_creators[index] : kBareCreators[index];
  JSObject* obj = creator(cx, window);
  // The failure ends here, so that the next creator starts without a pending exception. SetNames
  // skips the null.
  if (!obj) JS_ClearPendingException(cx);
  return obj;
}

// Ordinary properties: assignable, deletable, enumerable.
void SetNames(JSContext* cx, JS::HandleObject target, JS::HandleObject obj, std::initializer_list<const char*> names) {
  if (!target || !obj) return;
  for (const char* name : names) {
    if (!JS_DefineProperty(cx, target, name, obj, JSPROP_ENUMERATE)) JS_ClearPendingException(cx);
  }
}

}  // namespace

void SetGlobalObjectCreator(GlobalObject which, GlobalObjectCreator creator) {
  g_creators[static_cast<int>(which)] = creator;
}

void ResetGlobalObjectCreators() {
  for (GlobalObjectCreator& creator : g_creators) creator = nullptr;
}

bool DefineJSGlobalProperties(JSContext* cx, JS::HandleObject window) {
  JSAutoRealm realm(cx, window);
  // One root is reused for the successive objects. Each is held by it until SetNames has made it
  // reachable from the window.
  JS::RootedObject obj(cx);
  obj = Create(cx, window, GlobalObject::kNavigator);
  SetNames(cx, window, obj, {"navigator"});
  JS::RootedObject app(cx, Create(cx, window, GlobalObject::kApplication));
  // All four names get the same object, so tl === app holds within a window.
  SetNames(cx, window, app, {"tessaline", "tl", "App", "app"});
  const struct {
    GlobalObject which;
    const char* name;
    bool onApplication;
  } rows[] = {
      {GlobalObject::kCSSStylePalette, "cssStylePalette", true},
      {GlobalObject::kCSSRuleTracker, "cssRuleTracker", true},
      {GlobalObject::kBehaviorInspector, "behaviorInspector", true},
      {GlobalObject::kObjectPalette, "objectPalette", true},
      {GlobalObject::kSite, "site", false},
      {GlobalObject::kStartPage, "startPage", true},
      {GlobalObject::kEvent, "event", false},
      {GlobalObject::kHTTP, "ZEReva", false},
      {GlobalObject::kTagLibrary, "tagLibrary", true},
      {GlobalObject::kTasksPalette, "tasksPalette", true},
      {GlobalObject::kSnippetPalette, "snippetPalette", true},
  };
  for (const auto& row : rows) {
    // An object with nowhere to go is not made.
    if (row.onApplication && !app) continue;
    obj = Create(cx, window, row.which);
    SetNames(cx, row.onApplication ? app : window, obj, {row.name});
  }
  // The engine's window answers "window" with the running page's window.
  if (!IsEngineWindow(window)) SetNames(cx, window, window, {"window"});
  // The extensions' objects come last: an extension named like one of the
  // names above is the one scripts see.
  DefineExtensionGlobals(cx, window);
  return true;
}
