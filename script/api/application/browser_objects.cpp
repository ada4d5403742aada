/*
 * Wraps a TLBrowser pointer in a script object and gets it back. The maker puts browser and parent
 * in two reserved slots, and the reader checks the object's class before it reads one. The class
 * has no finalizer, so collecting a wrapper leaves its browser alone.
 */
#include "script/api/application/browser_objects.h"

#include "script/runtime/js_classes.h"

namespace {

constexpr uint32_t kBrowserSlot = 0;
constexpr uint32_t kParentSlot = 1;
constexpr JSClass kBrowserClass = {"TLBrowser", JSCLASS_HAS_RESERVED_SLOTS(2), nullptr, nullptr, nullptr, nullptr};

}  // namespace

JSObject* NewBrowserJSObject(JSContext* cx, JS::HandleObject parent, TLBrowser* browser) {
  JS::RootedObject global(cx, JS::CurrentGlobalOrNull(cx));
  if (!global) return nullptr;
  // Until the browser class is registered, an ordinary object's prototype.
  JS::RootedObject proto(cx, GetJSClassPrototype(global, JSBuiltInClass::kTLBrowser));
  if (!proto) proto = JS::GetRealmObjectPrototype(cx);
  JSObject* made = JS_NewObjectWithGivenProto(cx, &kBrowserClass, proto);
  if (!made) return nullptr;
  if (browser) JS::SetReservedSlot(made, kBrowserSlot, JS::PrivateValue(browser));
  // Stored as an object value, not a private pointer, so the collector sees the parent and keeps
  // it alive.
  if (parent) JS::SetReservedSlot(made, kParentSlot, JS::ObjectValue(*parent));
  return made;
}

TLBrowser* GetBrowserOfJSObject(JSObject* object) {
  if (!object || JS::GetClass(object) != &kBrowserClass) return nullptr;
  const JS::Value& held = JS::GetReservedSlot(object, kBrowserSlot);
  return held.isUndefined() ? nullptr : static_cast<TLBrowser*>(held.toPrivate());
}

const JSClass* GetBrowserJSClass() { return &kBrowserClass; }
