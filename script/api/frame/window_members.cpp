/*
 * Window functions sit in a static table whose natives are bound from outside, and
 * DefineWindowMembers puts the bound rows on a window, so binding has to come first. Each property
 * is a getter and setter pair sharing one stored value: the getter asks the running page or the
 * first view, and falls back to the stored value when neither answers. The table is shared by all
 * windows, but a native bound later does not reach a window already defined.
 */
#include "script/api/frame/window_members.h"

#include <cstring>

#include "script/api/frame/api_neighbours.h"
#include "script/nodes/js_node_objects.h"
#include "script/runtime/js_classes.h"
#include "script/runtime/js_document_scope.h"
#include "script/runtime/js_engine.h"

namespace {

// The natives start null and are filled in by name, so a row's name is its key as well as what
// scripts see.
WindowFunctionRow g_functions[] = {
    {"getTokens", 2, nullptr},
    {"getObjectTags", 2, nullptr},
    {"browseForFileURL", 0, nullptr},
    {"alert", 0, nullptr},
    {"getObjectRefs", 2, nullptr},
    {"escape", 1, nullptr},
    {"unescape", 1, nullptr},
    {"open", 1, nullptr},
    {"close", 0, nullptr},
    {"confirm", 1, nullptr},
    {"prompt", 1, nullptr},
    {"setTimeout", 2, nullptr},
    {"clearTimeout", 1, nullptr},
    {"setInterval", 2, nullptr},
    {"clearInterval", 1, nullptr},
    {"resizeTo", 2, nullptr},
    {"resizeToContents", 0, nullptr},
    {"setBusyCursor", 0, nullptr},
    {"restoreCursor", 0, nullptr},
};

enum class WindowProperty { kWindow, kDocument, kInnerHeight, kInnerWidth, kScreenX, kScreenY };

// An accessor keeps what scripts assign in its getter's reserved slot, so
// that a read with nothing to measure gives it back.
constexpr size_t kStoredSlot = 0;
// Same index as kStoredSlot but on the other function: the setter's slot 0 holds the getter
// object, the getter's slot 0 the value.
constexpr size_t kGetterSlot = 0;

// Returns false and leaves value alone when the window has no document, the neighbour is not bound
// or it reports no rectangles; the getter then uses the stored value.
bool ViewMeasure(JSObject* window, WindowProperty property, int& value) {
  CorvelDoc* doc = GetJSObjectDocument(window);
  RECT client{}, frame{};
  const auto rects = GetScriptApiNeighbours().firstViewRects;
  if (!doc || !rects || !rects(doc, client, frame)) return false;
  // The default stands for kScreenY; GetWindowProperty does not call this for kWindow or
  // kDocument.
  switch (property) {
    case WindowProperty::kInnerHeight: value = client.bottom; break;
    case WindowProperty::kInnerWidth: value = client.right; break;
    case WindowProperty::kScreenX: value = frame.left; break;
    default: value = frame.top; break;
  }
  return true;
}

// window and document read on the engine's window: those of the running
// page's own window.
bool RunningPageMember(JSContext* cx, JSObject* window, const char* name, JS::MutableHandleValue value) {
  if (!IsEngineWindow(window)) return false;
  CorvelDoc* doc = GetJSRunningDocument();
  JS::RootedObject scope(cx, doc ? GetDocumentScope(doc) : nullptr);
  if (!scope) return false;
  // The read happens in the page's realm, so the value may belong to it; the caller wraps it once
  // this realm has been left.
  JSAutoRealm realm(cx, scope);
  if (!JS_GetProperty(cx, scope, name, value)) {
    // A pending exception would otherwise outlive a read that goes on to succeed with the stored
    // value.
    JS_ClearPendingException(cx);
    return false;
  }
  return true;
}

// One native is instantiated per property, so the property is known at compile time and needs no
// slot of its own.
template <WindowProperty Property>
bool GetWindowProperty(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  // A call without an object as this is taken as a read on the engine's window.
  JS::RootedObject window(cx, args.thisv().isObject() ? &args.thisv().toObject() : GetJSGlobalObject());
  if constexpr (Property == WindowProperty::kWindow || Property == WindowProperty::kDocument) {
    const char* name = Property == WindowProperty::kWindow ? "window" : "document";
    if (RunningPageMember(cx, window, name, args.rval())) return JS_WrapValue(cx, args.rval());
  } else {
    int measured = 0;
    if (ViewMeasure(window, Property, measured)) {
      args.rval().setInt32(measured);
      return true;
    }
  }
  args.rval().set(js::GetFunctionNativeReserved(&args.callee(), kStoredSlot));
  return JS_WrapValue(cx, args.rval());
}

// Assigning changes no view: the value goes into the getter's slot and shows only when nothing can
// be measured or no page is running. A call without an argument stores undefined.
bool SetWindowProperty(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  JSObject* getter = &js::GetFunctionNativeReserved(&args.callee(), kGetterSlot).toObject();
  js::SetFunctionNativeReserved(getter, kStoredSlot, args.get(0));
  args.rval().setUndefined();
  return true;
}

bool DefineAccessor(JSContext* cx, JS::HandleObject window, const char* name, JSNative getterNative,
                    JS::HandleValue initial) {
  JSFunction* getterFunction = js::NewFunctionWithReserved(cx, getterNative, 0, 0, name);
  JSFunction* setterFunction =
      getterFunction ? js::NewFunctionWithReserved(cx, SetWindowProperty, 1, 0, name) : nullptr;
  if (!setterFunction) return false;
  JS::RootedObject getter(cx, JS_GetFunctionObject(getterFunction));
  JS::RootedObject setter(cx, JS_GetFunctionObject(setterFunction));
  js::SetFunctionNativeReserved(getter, kStoredSlot, initial);
  // The setter finds its partner through this slot, so SetWindowProperty relies on it being filled
  // with an object.
  js::SetFunctionNativeReserved(setter, kGetterSlot, JS::ObjectValue(*getter));
  return JS_DefineProperty(cx, window, name, getter, setter, JSPROP_ENUMERATE);
}

}  // namespace

std::span<WindowFunctionRow> GetWindowFunctionTable() { return g_functions; }

// The name must match exactly, case included; binding again replaces the earlier native.
bool SetWindowFunctionNative(const char* name, JSNative native) {
  for (WindowFunctionRow& row : g_functions) {
    if (std::strcmp(row.name, name) == 0) {
      row.native = native;
      return true;
    }
  }
  return false;
}

void ClearWindowFunctionNatives() {
  for (WindowFunctionRow& row : g_functions) row.native = nullptr;
}

// While there is no global object yet, a window passed here counts as the engine's, so the
// accessors below are defined on it during start-up.
bool IsEngineWindow(JSObject* window) {
  // While the engine starts it does not hand out its window yet.
  return IsJSWindow(window) && (window == GetJSGlobalObject() || !GetJSGlobalObject());
}

// Stops with false at the first failure, and the members defined until then stay on the window.
bool DefineWindowMembers(JSContext* cx, JS::HandleObject window) {
  JSAutoRealm realm(cx, window);
  for (const WindowFunctionRow& row : g_functions) {
    if (!row.native) continue;
    if (!JS_DefineFunction(cx, window, row.name, row.native, row.nargs, JSPROP_ENUMERATE)) return false;
  }
  JS::RootedValue undefined(cx);
  JS::RootedValue self(cx, JS::ObjectValue(*window));
  // On a document's window, window and document are the ordinary properties
  // that the global names and the document scope set.
  if (IsEngineWindow(window)) {
    // With no page running, window gives back the engine's window itself, and document gives
    // undefined until a script assigns it.
    if (!DefineAccessor(cx, window, "window", GetWindowProperty<WindowProperty::kWindow>, self) ||
        !DefineAccessor(cx, window, "document", GetWindowProperty<WindowProperty::kDocument>, undefined)) {
      return false;
    }
  }
  return DefineAccessor(cx, window, "innerHeight", GetWindowProperty<WindowProperty::kInnerHeight>, undefined) &&
         DefineAccessor(cx, window, "innerWidth", GetWindowProperty<WindowProperty::kInnerWidth>, undefined) &&
         DefineAccessor(cx, window, "screenX", GetWindowProperty<WindowProperty::kScreenX>, undefined) &&
         DefineAccessor(cx, window, "screenY", GetWindowProperty<WindowProperty::kScreenY>, undefined);
}
