/*
 * Puts the FileStateManager class into each new script global and makes the script objects that
 * stand for native managers. Installing registers a listener for new globals and hands the machine
 * a maker of objects. When a global is set up, the listener builds the prototype with both native
 * tables and remembers it; objects made later use that prototype and carry their manager in the
 * private slot. Removal drops the glues and then the maker.
 */
#include "workflow/script/page_state_script_class.h"

#include "SiteManager/states/file_state_manager.h"
#include "script/runtime/js_classes.h"
#include "script/runtime/js_roots.h"
#include "workflow/script/page_state_glue.h"
#include "workflow/script/page_state_natives.h"

namespace {

constexpr JSClass kFileStateManagerClass = {
    "FileStateManager", JSCLASS_HAS_RESERVED_SLOTS(1), nullptr, nullptr, nullptr, nullptr};

// The prototype of the newest global; objects are made in its realm.
JS::Heap<JSObject*>& PageStatePrototype() {
  static JS::Heap<JSObject*> prototype;
  return prototype;
}

// Without a constructor the global name is the prototype itself, which
// carries both tables.
class PageStateClassInit final : public JSClassInitializerListener {
 public:
  PageStateClassInit() { ListenTo(&GetJSClassInitializerList()); }
  int ListenToMessage(void*, const JSClassInitArgs& init) override {
    JSContext* cx = init.cx;
    JS::RootedObject global(cx, init.global);
    JSAutoRealm realm(cx, global);
    JS::RootedObject prototype(cx, JS_NewObject(cx, &kFileStateManagerClass));
    // The prototype is remembered after each definition has succeeded; on failure the former one
    // stays in use.
    if (prototype && JS_DefineFunctions(cx, prototype, kPageStateNatives) &&
        JS_DefineFunctions(cx, prototype, kPageStateDebugNatives) &&
        JS_DefineProperty(cx, global, "FileStateManager", prototype, 0)) {
      PageStatePrototype() = prototype;
      // The root is the address of the static slot, which is the same for each global, so it is
      // added once and later prototypes are just stored into it.
      if (!JSIsRegisteredRoot(&PageStatePrototype())) JSAddRoot(&PageStatePrototype(), "FileStateManager prototype");
    }
    // A failed setup leaves no exception behind for whatever runs next on this context.
    JS_ClearPendingException(cx);
    return 0;
  }
};

class PageStateObjects final : public FileStateManagerScripts {
 public:
  void* MakeObject(void* scriptContext, FileStateManager& manager) override {
    auto* cx = static_cast<JSContext*>(scriptContext);
    JSObject* object = NewFileStateManagerJSObject(cx, nullptr, &manager);
    if (object == nullptr) return nullptr;
    // The slot is allocated by itself because the root list keeps its address. The caller holds it
    // as an untyped pointer until Unroot frees it.
    auto* slot = new JS::Heap<JSObject*>(object);
    JSAddRoot(slot, "File State Manager");
    return slot;
  }
  void Unroot(void*, void* object) override {
    auto* slot = static_cast<JS::Heap<JSObject*>*>(object);
    // The root goes first, as it refers to the memory deleted next.
    JSRemoveRoot(slot);
    delete slot;
  }
};

PageStateObjects pageStateObjects;

}  // namespace

JSObject* NewFileStateManagerJSObject(JSContext* cx, JS::HandleObject parent, FileStateManager* manager) {
  // Until a global has been set up there is no prototype, and the caller gets null. The object
  // keeps a plain pointer to the manager and does not own it.
  if (!PageStatePrototype()) return nullptr;
  JS::RootedObject prototype(cx, PageStatePrototype());
  JSAutoRealm realm(cx, parent ? parent.get() : prototype.get());
  JSObject* object = JS_NewObjectWithGivenProto(cx, &kFileStateManagerClass, prototype);
  if (object != nullptr) JSSetPrivate(object, manager);
  return object;
}

// May be called again: the static listener is made once, and the same maker is simply set anew.
void InstallPageStateScriptClass() {
  // Listens from the first install for the engine's life.
  static PageStateClassInit init;
  SetFileStateManagerScripts(&pageStateObjects);
}

void RemovePageStateScriptClass() {
  ClearPageStateGlues();
  SetFileStateManagerScripts(nullptr);
}
