/*
 * Makes window globals and defines the program's script classes on them. NewJSWindowGlobal creates
 * a global with the standard classes and its document pointer; InitJSGlobalClasses then walks
 * kClassOrder, calls the installed initializers, keeps each prototype in a reserved slot of the
 * global, and finally runs the registered listeners and the extension definitions.
 * GetJSClassPrototype reads those slots back. JSGetPrivate and JSSetPrivate handle the native
 * pointer in an object's first slot, which for a window is its document. Initializers must be
 * installed before a global is initialized, because an empty entry is skipped.
 */
#include "script/runtime/js_classes.h"

#include <js/Array.h>
#include <js/GlobalObject.h>
#include <js/Proxy.h>

#include "foundation/neighbours/empty_slot.h"
#include "script/extensions/extension_libraries.h"

namespace {

// kNode and kElement mean the prototypes made earlier in the same pass, kArray the global's own
// Array.prototype.
enum class Parent { kNone, kNode, kElement, kArray };

// The entry that makes a parent has to come before those that name it; otherwise
// InitJSGlobalClasses hands them a null parent.
struct ClassEntry {
  JSBuiltInClass cls;
  Parent parent;
};

// The order in which the classes are defined on a global.
constexpr ClassEntry kClassOrder[] = {
    {JSBuiltInClass::kNode, Parent::kNone},
    {JSBuiltInClass::kElement, Parent::kNode},
    {JSBuiltInClass::kDocument, Parent::kNode},
    {JSBuiltInClass::kTLBrowser, Parent::kNone},
    {JSBuiltInClass::kText, Parent::kNode},
    {JSBuiltInClass::kComment, Parent::kNode},
    {JSBuiltInClass::kForm, Parent::kElement},
    {JSBuiltInClass::kFormElt, Parent::kElement},
    {JSBuiltInClass::kFormBut, Parent::kElement},
    {JSBuiltInClass::kOption, Parent::kElement},
    {JSBuiltInClass::kSelect, Parent::kElement},
    {JSBuiltInClass::kTxtArea, Parent::kElement},
    {JSBuiltInClass::kLayer, Parent::kElement},
    {JSBuiltInClass::kCSS, Parent::kElement},
    {JSBuiltInClass::kImage, Parent::kElement},
    {JSBuiltInClass::kPlugin, Parent::kElement},
    {JSBuiltInClass::kOptionsArray, Parent::kArray},
    {JSBuiltInClass::kNavigator, Parent::kNone},
    {JSBuiltInClass::kTessaline, Parent::kNone},
    {JSBuiltInClass::kSite, Parent::kNone},
    {JSBuiltInClass::kHTTP, Parent::kNone},
    {JSBuiltInClass::kTreeControl, Parent::kElement},
    {JSBuiltInClass::kEvent, Parent::kNone},
    {JSBuiltInClass::kAttr, Parent::kNode},
    {JSBuiltInClass::kTagLibrary, Parent::kNone},
    {JSBuiltInClass::kPopupMenu, Parent::kNone},
    {JSBuiltInClass::kCSSStyleProps, Parent::kNone},
    {JSBuiltInClass::kCSSStylePalette, Parent::kNone},
    {JSBuiltInClass::kBehaviorPalette, Parent::kNone},
    {JSBuiltInClass::kObjectPalette, Parent::kNone},
    {JSBuiltInClass::kCSSRuleTracker, Parent::kNone},
    {JSBuiltInClass::kNodeList, Parent::kArray},
};
// Fails to compile when a class is added to the enum without an entry here. It compares counts
// only and does not notice a class listed twice.
static_assert(std::size(kClassOrder) == kJSBuiltInClassCount);

// Global application slots: the document first, then one prototype per class.
constexpr uint32_t kFirstPrototypeSlot = JSCLASS_GLOBAL_SLOT_COUNT;

constexpr JSClassOps kWindowOps = {
    nullptr,                         // addProperty
    nullptr,                         // delProperty
    nullptr,                         // enumerate
    JS_NewEnumerateStandardClasses,  // newEnumerate
    JS_ResolveStandardClass,         // resolve
    JS_MayResolveStandardClass,      // mayResolve
    nullptr,                         // finalize
    nullptr,                         // call
    nullptr,                         // construct
    JS_GlobalObjectTraceHook,        // trace
};

constexpr JSClass MakeClass(const char* name, uint32_t flags, const JSClassOps* ops = nullptr) {
  return JSClass{name, flags, ops, nullptr, nullptr, nullptr};
}

// Asks for one slot per class beyond those the engine takes in a global. A class's enum value is
// its place among them: kHTTP is 20 and lies at kFirstPrototypeSlot + 20.
constexpr JSClass kGlobalWindowClass =
    MakeClass("Window", JSCLASS_GLOBAL_FLAGS_WITH_SLOTS(kJSBuiltInClassCount), &kWindowOps);

constexpr uint32_t kPrivateFlags = JSCLASS_HAS_RESERVED_SLOTS(1);

// The index is the node's script kind, so the order is fixed: 3 gives Form and 14 gives Comment.
constexpr JSClass kDefaultNodeClasses[kNodeScriptKindCount] = {
    MakeClass("Element", kPrivateFlags),  // kind 0 is unused; kind 1's class stands in
    MakeClass("Element", kPrivateFlags), MakeClass("FormBut", kPrivateFlags), MakeClass("Form", kPrivateFlags),
    MakeClass("FormElt", kPrivateFlags), MakeClass("Select", kPrivateFlags),  MakeClass("TreeControl", kPrivateFlags),
    MakeClass("TxtArea", kPrivateFlags), MakeClass("Text", kPrivateFlags),    MakeClass("Option", kPrivateFlags),
    MakeClass("Image", kPrivateFlags),   MakeClass("Layer", kPrivateFlags),   MakeClass("CSS", kPrivateFlags),
    MakeClass("Plugin", kPrivateFlags),  MakeClass("Comment", kPrivateFlags),
};

constexpr JSClass kDefaultDocumentClass = MakeClass("Document", JSCLASS_HAS_RESERVED_SLOTS(2));

// Reaches Array.prototype through a throwaway empty array. The array belongs to the current realm,
// so the caller must have entered the right global's. On failure the null result leaves the class
// without a parent.
JSObject* ArrayPrototype(JSContext* cx) {
  JS::RootedObject array(cx, JS::NewArrayObject(cx, 0));
  JS::RootedObject proto(cx);
  if (!array || !JS_GetPrototype(cx, array, &proto)) {
    JS_ClearPendingException(cx);
    return nullptr;
  }
  return proto;
}

}  // namespace

ScriptApiServices& GetScriptApiServices() {
  // Allocated and never deleted, so it stays valid while static objects are destroyed at exit.
  static auto* services = new ScriptApiServices;
  return *services;
}

JSClassInitializerList& GetJSClassInitializerList() {
  static JSClassInitializerList list;
  return list;
}

JSObject* NewJSWindowGlobal(JSContext* cx, CorvelDoc* document, JS::HandleObject sibling) {
  JS::RealmOptions options;
  // Objects of globals in one compartment can refer to each other without wrappers.
  if (sibling) options.creationOptions().setExistingCompartment(sibling);
  JS::RootedObject global(cx, JS_NewGlobalObject(cx, &kGlobalWindowClass, nullptr, JS::FireOnNewGlobalHook, options));
  if (!global) return nullptr;
  JSAutoRealm realm(cx, global);
  // Works on the current realm, hence the realm entered above.
  if (!JS::InitRealmStandardClasses(cx)) return nullptr;
  SetJSWindowDocument(global, document);
  return global;
}

// Compares the address of the class, so another class that is also named "Window" does not pass.
bool IsJSWindow(JSObject* obj) { return obj && JS::GetClass(obj) == &kGlobalWindowClass; }

CorvelDoc* GetJSWindowDocument(JSObject* window) {
  return IsJSWindow(window) ? static_cast<CorvelDoc*>(JSGetPrivate(window)) : nullptr;
}

void SetJSWindowDocument(JSObject* window, CorvelDoc* document) { JSSetPrivate(window, document); }

void InitJSGlobalClasses(JSContext* cx, JS::HandleObject global) {
  JSAutoRealm realm(cx, global);
  const ScriptApiServices& services = GetScriptApiServices();
  JS::RootedObject nodeProto(cx), elementProto(cx), parent(cx), proto(cx);
  for (const ClassEntry& entry : kClassOrder) {
    // Runs before the initializer test below, so the template functions are defined even when
    // NodeList itself is skipped.
    if (entry.cls == JSBuiltInClass::kNodeList) {
      if (services.defineTemplateFunctions) {
        services.defineTemplateFunctions(cx, global);
      } else {
        NoteEmptySlot("ScriptApiServices.defineTemplateFunctions");
      }
    }
    const JSClassInitializer init = services.classInitializers[static_cast<int>(entry.cls)];
    // The slot stays undefined and GetJSClassPrototype gives null. If Node is skipped, nodeProto
    // stays null and its subclasses are made without a parent.
    if (!init) continue;
    switch (entry.parent) {
      case Parent::kNone: parent = nullptr; break;
      case Parent::kNode: parent = nodeProto; break;
      case Parent::kElement: parent = elementProto; break;
      case Parent::kArray: parent = ArrayPrototype(cx); break;
    }
    proto = init(cx, global, parent);
    // One failed initializer must not leave its exception to the next; its slot is set to
    // undefined and the loop goes on.
    JS_ClearPendingException(cx);
    JS::SetReservedSlot(global, kFirstPrototypeSlot + static_cast<uint32_t>(entry.cls),
                        proto ? JS::ObjectValue(*proto) : JS::UndefinedValue());
    if (entry.cls == JSBuiltInClass::kNode) nodeProto = proto;
    if (entry.cls == JSBuiltInClass::kElement) elementProto = proto;
  }
  // Sent after the loop, so that listeners find the built-in prototypes in their slots. The
  // arguments are plain pointers, which a listener has to root itself before it allocates.
  GetJSClassInitializerList().Broadcast(nullptr, JSClassInitArgs{cx, global, nodeProto, elementProto});
  DefineExtensionGlobals(cx, global);
}

JSObject* GetJSClassPrototype(JSObject* global, JSBuiltInClass cls) {
  if (!IsJSWindow(global)) return nullptr;
  const JS::Value& value = JS::GetReservedSlot(global, kFirstPrototypeSlot + static_cast<uint32_t>(cls));
  return value.isObject() ? &value.toObject() : nullptr;
}

namespace {

// The engine's own classes (a Number object wrapping 5) keep values of
// their own in the first reserved slot: only the program's classes hold a
// private pointer there.
bool HoldsPrivateSlot(JSObject* obj) {
  // A proxy, such as a cross-compartment wrapper, has no slots of this kind, so its target's
  // pointer is not reachable through it.
  if (!obj || js::IsProxy(obj)) return false;
  const JSClass* cls = JS::GetClass(obj);
  // A window passes as well: it has reserved slots and no cached prototype key.
  // GetJSWindowDocument depends on this.
  return JSCLASS_RESERVED_SLOTS(cls) > kJSPrivateSlot && JSCLASS_CACHED_PROTO_KEY(cls) == JSProto_Null;
}

}  // namespace

void* JSGetPrivate(JSObject* obj) {
  if (!HoldsPrivateSlot(obj)) return nullptr;
  const JS::Value& value = JS::GetReservedSlot(obj, kJSPrivateSlot);
  // Undefined means no pointer was set; toPrivate may be called only on a private value.
  return value.isUndefined() ? nullptr : value.toPrivate();
}

// On an object without a private slot the pointer is dropped silently. The object does not own
// data: MakeClass sets no finalizer that could free it.
void JSSetPrivate(JSObject* obj, void* data) {
  if (!HoldsPrivateSlot(obj)) return;
  JS::SetReservedSlot(obj, kJSPrivateSlot, data ? JS::PrivateValue(data) : JS::UndefinedValue());
}

// Kind 0 gives null although the table has an entry for it, as do negative kinds and those from 15
// up.
const JSClass* GetDefaultNodeClass(int nodeScriptKind) {
  return nodeScriptKind > 0 && nodeScriptKind < kNodeScriptKindCount ? &kDefaultNodeClasses[nodeScriptKind] : nullptr;
}

const JSClass* GetDefaultDocumentClass() { return &kDefaultDocumentClass; }
