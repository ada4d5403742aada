// The script classes every global gets, the Window class of globals, and the
// private pointer that program objects carry in their first reserved slot.
//
// Each document scope is a global of its own, and prototypes belong to their
// global, so the classes are defined on every global: the engine's at start-up
// and each document scope when it is made. A global keeps its prototypes in
// reserved slots.
#pragma once

#include "foundation/support/listener.h"
#include "script/runtime/js_api.h"

class CorvelDoc;
struct Run;

// In definition order; the template-expression functions are defined between
// CSSRuleTracker and NodeList.
enum class JSBuiltInClass : int {
  kNode,
  kElement,
  kDocument,
  kTLBrowser,
  kText,
  kComment,
  kForm,
  kFormElt,
  kFormBut,
  kOption,
  kSelect,
  kTxtArea,
  kLayer,
  kCSS,
  kImage,
  kPlugin,
  kOptionsArray,
  kNavigator,
  kTessaline,
  kSite,
  kHTTP,
  kTreeControl,
  kEvent,
  kAttr,
  kTagLibrary,
  kPopupMenu,
  kCSSStyleProps,
  kCSSStylePalette,
  kBehaviorPalette,
  kObjectPalette,
  kCSSRuleTracker,
  kNodeList,
};
constexpr int kJSBuiltInClassCount = static_cast<int>(JSBuiltInClass::kNodeList) + 1;

// The script kinds of document nodes, 1 to 14 (0: none).
constexpr int kNodeScriptKindCount = 15;

// Makes one class on the global, inheriting from the parent prototype (null
// for none); returns its prototype.
using JSClassInitializer = JSObject* (*)(JSContext* cx, JS::HandleObject global, JS::HandleObject parentProto);
using JSGlobalDefiner = bool (*)(JSContext* cx, JS::HandleObject global);
// Makes the script object of a run in a document scope and binds it to the
// run (BindJSObjectToRun).
using JSNodeObjectCreator = JSObject* (*)(JSContext* cx, JS::HandleObject scope, Run* run);

// What the script classes' owner installs. Without an initializer a class is
// not defined; without a creator the node gets a bare object of its class.
struct ScriptApiServices {
  JSClassInitializer classInitializers[kJSBuiltInClassCount] = {};
  JSGlobalDefiner defineTemplateFunctions = nullptr;
  // The members every window has (its properties and functions), defined on
  // the engine's window when it starts and on each document's window.
  JSGlobalDefiner defineWindowMembers = nullptr;
  // The global names (application, site, panels...) of a window: on each
  // document's window, and on the engine's window when the first document
  // of the engine's run gets its window.
  JSGlobalDefiner defineGlobalProperties = nullptr;
  // The Document object of a scope, with "parentWindow" and "browser".
  JSObject* (*newDocumentObject)(JSContext* cx, JS::HandleObject scope) = nullptr;
  JSNodeObjectCreator nodeCreators[kNodeScriptKindCount] = {};
};
ScriptApiServices& GetScriptApiServices();

// Handed to the registered class initializers for every new global.
struct JSClassInitArgs {
  JSContext* cx;
  JSObject* global;
  JSObject* nodePrototype;
  JSObject* elementPrototype;
};
using JSInitParams = JSClassInitArgs;
using JSClassInitializerList = Broadcaster<void*, const JSClassInitArgs&>;
using JSClassInitializerListener = Listener<void*, const JSClassInitArgs&>;
// Made on first use, so that static constructors can register on it.
JSClassInitializerList& GetJSClassInitializerList();

// A new global of class Window for the document (null for the engine's own),
// in the compartment of `sibling` (null: a new compartment), with the
// standard classes. Null on failure.
JSObject* NewJSWindowGlobal(JSContext* cx, CorvelDoc* document, JS::HandleObject sibling);
bool IsJSWindow(JSObject* obj);
CorvelDoc* GetJSWindowDocument(JSObject* window);
void SetJSWindowDocument(JSObject* window, CorvelDoc* document);
// Defines the program's classes on a global and tells the registered
// initializers; individual failures are not checked.
void InitJSGlobalClasses(JSContext* cx, JS::HandleObject global);
// The prototype of a class on a global (null when not defined).
JSObject* GetJSClassPrototype(JSObject* global, JSBuiltInClass cls);

// The private pointer of an object of one of the program's classes (null
// when none); other objects may keep anything in that slot.
void* JSGetPrivate(JSObject* obj);
void JSSetPrivate(JSObject* obj, void* data);
constexpr uint32_t kJSPrivateSlot = 0;

// The bare classes used for nodes and documents when no creator is
// installed; each has the private slot, the document class also the parent
// slot.
const JSClass* GetDefaultNodeClass(int nodeScriptKind);
const JSClass* GetDefaultDocumentClass();
