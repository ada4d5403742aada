// The window's event object (the last key event of an extension dialog)
// and navigator object.
#include "engine/document/core/corvel_doc.h"
#include "platform/win/system/system_info.h"
#include "script/api/frame/native_stubs.h"
#include "script/api/nodes/attribute_fallback.h"
#include "script/api/nodes/node_classes.h"
#include "script/nodes/js_node_objects.h"
#include "script/runtime/js_classes.h"
#include "script/runtime/js_native_guard.h"
#include "script/runtime/js_strings.h"

namespace {

constexpr JSClass kEventClass = {"event", 0, nullptr, nullptr, nullptr, nullptr};
constexpr JSClass kNavigatorClass = {"Navigator", 0, nullptr, nullptr, nullptr, nullptr};

// One record serves the whole process, and the getters read it at the moment of access. An event
// object that a script holds on to therefore shows the values of whichever event was set last.
ScriptEventRecord& CurrentEvent() {
  static ScriptEventRecord record;
  return record;
}

bool GetType(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  JSString* type = JSNewStringFromCString(cx, CurrentEvent().type);
  if (!type) return false;
  args.rval().setString(type);
  return true;
}

bool GetKeyCode(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setInt32(CurrentEvent().keyCode);
  return true;
}

bool GetSource(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  // Null is set up front, so a missing source, a `this` that is no object and a node without a
  // script object all read as null instead of failing.
  args.rval().setNull();
  if (!CurrentEvent().source || !args.thisv().isObject()) return true;
  JSObject* obj = GetJSObjectForNode(CurrentEvent().source, GetJSObjectDocument(&args.thisv().toObject()));
  if (obj) args.rval().setObject(*obj);
  return true;
}

// A native has no room for an extra argument, so the flag is a template parameter and each key
// property gets its own function.
template <bool ScriptEventRecord::*Flag>
bool GetFlag(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setBoolean(CurrentEvent().*Flag);
  return true;
}

constexpr JSPropertySpec kEventProperties[] = {
    JS_PSGS("type", JSGuardedNative<GetType>, JSNativeReturnTrue, 0),
    JS_PSGS("keyCode", JSGuardedNative<GetKeyCode>, JSNativeReturnTrue, 0),
    JS_PSGS("srcElement", JSGuardedNative<GetSource>, JSNativeReturnTrue, 0),
    JS_PSGS("altKey", JSGuardedNative<GetFlag<&ScriptEventRecord::alt>>, JSNativeReturnTrue, 0),
    JS_PSGS("ctrlKey", JSGuardedNative<GetFlag<&ScriptEventRecord::ctrl>>, JSNativeReturnTrue, 0),
    JS_PSGS("shiftKey", JSGuardedNative<GetFlag<&ScriptEventRecord::shift>>, JSNativeReturnTrue, 0),
    JS_PSGS("cmdKey", JSGuardedNative<GetFlag<&ScriptEventRecord::command>>, JSNativeReturnTrue, 0),
    JS_PS_END,
};

const char* SystemFamily() {
  // GetVersion sets the high bit on the Windows 9x line and keeps the major version in the lowest
  // byte. Major 4 gives "WinNT"; 5 and later, so 6 as well, give "WinXP2K".
  const DWORD version = GetVersion();
  if (version & 0x80000000u) return "Win98";
  return LOBYTE(LOWORD(version)) >= 5 ? "WinXP2K" : "WinNT";
}

JSObject* NewOfClass(JSContext* cx, JS::HandleObject window, JSBuiltInClass cls, const JSClass* clasp) {
  // The object is created in the window's realm, whichever realm the caller is in.
  JSAutoRealm realm(cx, window);
  JS::RootedObject proto(cx, GetJSClassPrototype(window, cls));
  return JS_NewObjectWithGivenProto(cx, clasp, proto);
}

}  // namespace

// Copies the record over the previous one. The source is a pointer to a run, so the run itself is
// not copied and has to stay alive while scripts may read srcElement.
void SetCurrentScriptEvent(const ScriptEventRecord& record) { CurrentEvent() = record; }
const ScriptEventRecord& GetCurrentScriptEvent() { return CurrentEvent(); }

JSObject* InitEventJSClass(JSContext* cx, JS::HandleObject window, JS::HandleObject) {
  // Taken from the context's current realm, so the caller has to be in the window's realm already.
  JS::RootedObject objectProto(cx, JS::GetRealmObjectPrototype(cx));
  // The fallback prototype is built over Object.prototype and becomes the parent of the event
  // prototype, so names missing from the property table are looked up there next.
  JS::RootedObject fallback(cx, objectProto ? NewAttributeFallbackPrototype(cx, objectProto) : nullptr);
  if (!fallback) return nullptr;
  return JS_InitClass(cx, window, fallback, &kEventClass, JSNativeReturnTrue, 0, kEventProperties, nullptr, nullptr,
                      nullptr);
}

JSObject* InitNavigatorJSClass(JSContext* cx, JS::HandleObject window, JS::HandleObject) {
  return JS_InitClass(cx, window, nullptr, &kNavigatorClass, JSNativeReturnTrue, 0, nullptr, nullptr, nullptr, nullptr);
}

JSObject* NewEventJSObject(JSContext* cx, JS::HandleObject window) {
  return NewOfClass(cx, window, JSBuiltInClass::kEvent, &kEventClass);
}

JSObject* NewNavigatorJSObject(JSContext* cx, JS::HandleObject window) {
  JS::RootedObject navigator(cx, NewOfClass(cx, window, JSBuiltInClass::kNavigator, &kNavigatorClass));
  if (!navigator) return nullptr;
  // The realm entered by NewOfClass ended when it returned, so it is entered again for the strings
  // and properties.
  JSAutoRealm realm(cx, window);
  const struct {
    const char* name;
    const char* value;
  } properties[] = {{"appName", "Netscape"}, {"appVersion", "4"}, {"winOSname", SystemFamily()}, {"platform", "Win32"}};
  for (const auto& p : properties) {
    JS::RootedString value(cx, JS_NewStringCopyZ(cx, p.value));
    // The values are own, enumerable properties of this one object, so a for-in loop lists them. A
    // failure on one of them discards the whole object.
    if (!value || !JS_DefineProperty(cx, navigator, p.name, value, JSPROP_ENUMERATE)) return nullptr;
  }
  return navigator;
}
