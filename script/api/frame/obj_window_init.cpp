#include "script/api/frame/obj_window_init.h"

#include "script/api/frame/api_neighbours.h"

namespace {

// A class defined by its owner's own initializer is reachable as the
// constructor's prototype; a bare prototype object is kept the same way.
void KeepPrototype(JSContext* cx, JS::HandleObject window, const char* name, JS::HandleObject proto) {
  JS::RootedValue existing(cx);
  if (!proto || !JS_GetProperty(cx, window, name, &existing) || existing.isObject()) return;
  JS::RootedObject holder(cx, JS_NewPlainObject(cx));
  if (holder && JS_DefineProperty(cx, holder, "prototype", proto, 0)) JS_DefineProperty(cx, window, name, holder, 0);
}

}  // namespace

ObjWindowJSInit::ObjWindowJSInit() { ListenTo(&GetJSClassInitializerList()); }

int ObjWindowJSInit::ListenToMessage(void*, const JSClassInitArgs& args) {
  JSContext* cx = args.cx;
  JS::RootedObject window(cx, args.global);
  JSAutoRealm realm(cx, window);
  const ScriptApiNeighbours& n = GetScriptApiNeighbours();
  JS::RootedObject proto(cx);
  if (n.initTasksPaletteClass) {
    proto = n.initTasksPaletteClass(cx, window);
    KeepPrototype(cx, window, kTasksPaletteClassName, proto);
  }
  if (n.initStartPageClass) {
    proto = n.initStartPageClass(cx, window);
    KeepPrototype(cx, window, kStartPageClassName, proto);
  }
  JS_ClearPendingException(cx);
  return 0;
}
