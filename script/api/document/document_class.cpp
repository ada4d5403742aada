/*
 * Defines the script class Document and makes its objects. A getter resolves its "this" to the
 * page through PageOf on each call, reads the page's model, and returns text, an array or a
 * wrapped node object. Making an object takes the prototype from the parent's window, links the
 * bare object to its page, adds the fixed parent and browser properties, and wraps the result in a
 * proxy. That proxy sends reads of unknown names to NamedElementFallback, which searches the
 * page's elements.
 */
#include "script/api/document/document_class.h"

#include "engine/document/core/corvel_doc.h"
#include "engine/model/documents/blank_document_profile.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "foundation/files/file_url_paths.h"
#include "script/api/application/browser_objects.h"
#include "script/api/document/document_functions.h"
#include "script/api/frame/native_stubs.h"
#include "script/nodes/element_queries.h"
#include "script/nodes/js_document_objects.h"
#include "script/nodes/js_node_objects.h"
#include "script/runtime/js_classes.h"
#include "script/runtime/js_name_fallback.h"
#include "script/runtime/js_native_guard.h"
#include "script/runtime/js_strings.h"
#include "script/runtime/script_host.h"

namespace {

// The one hook set is the finalizer, which runs when the collector frees the object.
constexpr JSClassOps kDocumentOps = {
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, FinalizeJSDocumentObject, nullptr, nullptr, nullptr,
};

// Foreground finalization keeps the finalizer off the engine's background sweeping threads. The
// reserved slots hold native data such as the parent, out of reach of scripts.
constexpr JSClass kDocumentClass = {
    "Document",    JSCLASS_HAS_RESERVED_SLOTS(kJSDocumentSlotCount) | JSCLASS_FOREGROUND_FINALIZE,
    &kDocumentOps, nullptr,
    nullptr,       nullptr};

// The page and the Document object behind a getter's "this"; false (a
// silent failure, as every Document native without its page) when the page
// has gone.
bool PageOf(const JS::CallArgs& args, CorvelDoc*& page, JS::MutableHandleObject self) {
  // A script can call a getter with anything as "this", and toObject() is valid only on an object.
  if (!args.thisv().isObject()) return false;
  // Scripts hold the fallback proxy, so the Document behind it must be unwrapped before its page
  // can be looked up.
  self.set(UnwrapJSNameFallback(&args.thisv().toObject()));
  page = GetJSObjectDocument(self);
  return page != nullptr;
}

// Pages of extension dialogs parse their user-interface file on demand.
void OpenUIDocument(CorvelDoc* page) {
  if (host::IsCommandDocument(page)) host::LoadUIDocument(page);
}

// A missing run, or one without a node object, reads as null and is not an error.
bool NodeValue(JSContext* cx, Run* run, CorvelDoc* page, JS::MutableHandleValue rval) {
  JSObject* obj = run ? GetJSObjectForNode(run, page) : nullptr;
  if (!obj) {
    rval.setNull();
    return true;
  }
  rval.setObject(*obj);
  // The node object may belong to another compartment than the caller, so it has to be wrapped
  // before it is returned.
  return JS_WrapValue(cx, rval);
}

// Each tag list makes its own getter with its own static array: images asks for one tag, layers
// for six.
template <int... Tags>
bool GetCollection(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CorvelDoc* page = nullptr;
  JS::RootedObject self(cx);
  if (!PageOf(args, page, &self)) return false;
  static constexpr int kTags[] = {Tags...};
  // When the query gives no result the script still gets an array, so reading its length works and
  // gives 0.
  if (!QueryElementsByTags(cx, self, kTags, sizeof...(Tags), args.rval(), nullptr, false, true)) {
    JSObject* empty = JS::NewArrayObject(cx, 0);
    if (!empty) return false;
    args.rval().setObject(*empty);
  }
  return true;
}

bool GetDocumentElement(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CorvelDoc* page = nullptr;
  JS::RootedObject self(cx);
  if (!PageOf(args, page, &self)) return false;
  OpenUIDocument(page);
  return NodeValue(cx, page->GetHTMLRun(), page, args.rval());
}

// The first FRAMESET found entering only HTML elements.
Run* FindFrameset(Run* container) {
  for (Run* child = container->GetFirstChild(); child; child = child->NextRaw()) {
    // Text and other untagged runs are passed over before the tag is compared.
    if (!child->IsTagged()) continue;
    if (child->tag == TAG_FRAMESET) return child;
    // A FRAMESET inside HTML is found by one recursion; one inside BODY is not, because BODY is
    // never entered.
    if (child->tag == TAG_HTML) {
      if (Run* found = FindFrameset(child)) return found;
    }
  }
  return nullptr;
}

bool GetBody(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CorvelDoc* page = nullptr;
  JS::RootedObject self(cx);
  if (!PageOf(args, page, &self)) return false;
  // Loading comes before the runs are read, so that the lookups below see the parsed page.
  OpenUIDocument(page);
  Run* root = page->GetRootRun();
  // FindFrameset dereferences its container, so a page without a root must not reach it.
  Run* frameset = root ? FindFrameset(root) : nullptr;
  // A frameset wins even when the page also has a BODY; with neither, the property reads null.
  return NodeValue(cx, frameset ? frameset : page->GetBodyRun(), page, args.rval());
}

bool SetDocumentText(JSContext* cx, const CString& text, JS::MutableHandleValue rval) {
  JSString* string = JSNewStringFromCString(cx, text);
  if (!string) return false;
  rval.setString(string);
  return true;
}

bool GetURL(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CorvelDoc* page = nullptr;
  JS::RootedObject self(cx);
  if (!PageOf(args, page, &self)) return false;
  CString url;
  const CString& path = page->GetPathName();
  // An untitled page has no path to convert, and the URL stays empty.
  if (!path.IsEmpty()) PathToFileURL(path.GetString(), url);
  return SetDocumentText(cx, url, args.rval());
}

bool GetDocumentType(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CorvelDoc* page = nullptr;
  JS::RootedObject self(cx);
  if (!PageOf(args, page, &self)) return false;
  OpenUIDocument(page);
  const BlankDocumentProfile* type = page->GetDocTypeInfo().documentType;
  // A page without a document type reads as an empty string, not null.
  return SetDocumentText(cx, type ? type->id : CString(), args.rval());
}

// Read-only as the page has them: a write is ignored, in strict code too.
constexpr JSPropertySpec kDocumentProperties[] = {
    JS_PSGS("forms", JSGuardedNative<GetCollection<TAG_FORM>>, JSNativeReturnTrue, 0),
    JS_PSGS("layers",
            (JSGuardedNative<GetCollection<TAG_LAYER, TAG_ILAYER, TAG_PSEUDO_XLAYERDIV, TAG_PSEUDO_XLAYERDIVREL,
                                           TAG_PSEUDO_XLAYERSPAN, TAG_PSEUDO_XLAYERSPANREL>>),
            JSNativeReturnTrue, 0),
    JS_PSGS("images", JSGuardedNative<GetCollection<TAG_IMG>>, JSNativeReturnTrue, 0),
    JS_PSGS("documentElement", JSGuardedNative<GetDocumentElement>, JSNativeReturnTrue, 0),
    JS_PSGS("body", JSGuardedNative<GetBody>, JSNativeReturnTrue, 0),
    JS_PSGS("URL", JSGuardedNative<GetURL>, JSNativeReturnTrue, 0),
    JS_PSGS("documentType", JSGuardedNative<GetDocumentType>, JSNativeReturnTrue, 0),
    JS_PS_END,
};

}  // namespace

// The constructor does nothing; usable objects come from NewDocumentJSObject. Properties and
// functions go on the prototype, and the two null arguments mean that the constructor itself
// carries none.
JSObject* InitDocumentJSClass(JSContext* cx, JS::HandleObject window, JS::HandleObject parentProto) {
  return JS_InitClass(cx, window, parentProto, &kDocumentClass, JSNativeReturnTrue, 0, kDocumentProperties,
                      GetDocumentFunctions(), nullptr, nullptr);
}

JSObject* NewDocumentJSObject(JSContext* cx, JS::HandleObject parent, CorvelDoc* page) {
  // The parent may be a layer object, so the window is taken as its global. The parent must not be
  // a cross-compartment wrapper. Entering the window's realm makes the new objects belong to it.
  JS::RootedObject window(cx, JS::GetNonCCWObjectGlobal(parent));
  JSAutoRealm realm(cx, window);
  JS::RootedObject proto(cx, GetJSClassPrototype(window, JSBuiltInClass::kDocument));
  JS::RootedObject target(cx, JS_NewObjectWithGivenProto(cx, &kDocumentClass, proto));
  if (!target) return nullptr;
  // The parent is kept twice: in a slot for native code and as parentWindow for scripts.
  JS::SetReservedSlot(target, kJSDocumentParentSlot, JS::ObjectValue(*parent));
  // Without a page the object is still made, just not linked.
  if (page) LinkJSDocumentObject(target, page);
  // Scripts can list these properties but neither reassign nor delete them.
  constexpr unsigned kReadOnly = JSPROP_READONLY | JSPROP_PERMANENT | JSPROP_ENUMERATE;
  if (!JS_DefineProperty(cx, target, "parentWindow", parent, kReadOnly)) return nullptr;
  // A browser object with no browser yet.
  JS::RootedObject browser(cx, NewBrowserJSObject(cx, target, nullptr));
  // If no browser object could be made, the Document goes without the property; failing to define
  // it fails the whole call.
  if (browser && !JS_DefineProperty(cx, target, "browser", browser, kReadOnly)) return nullptr;
  // Callers receive the proxy, while the slots and the page link sit on the target. Native code
  // given a Document by a script must unwrap it first, as PageOf does.
  return NewJSNameFallbackProxy(cx, target, NamedElementFallback);
}

JSObject* NewWindowDocumentJSObject(JSContext* cx, JS::HandleObject window) {
  return NewDocumentJSObject(cx, window, GetJSWindowDocument(window));
}

// Returns true on every path, so a failed lookup leaves the property as it was and does not stop
// the script.
bool NamedElementFallback(JSContext* cx, JS::HandleObject target, JS::HandleId id, JS::MutableHandleValue vp) {
  if (!GetJSObjectDocument(target)) return true;
  // toString() is valid only for a string id, so indexes and symbols must not be passed in.
  JS::RootedValue name(cx, JS::StringValue(id.toString()));
  JS::RootedValue found(cx);
  if (!FindNamedElements(cx, target, name, &found)) {
    // Success must not be returned with an exception pending, so the lookup's error is dropped
    // here.
    JS_ClearPendingException(cx);
    return true;
  }
  // One element and an array of several are both objects; another value means that nothing was
  // found, and the result is left untouched.
  if (found.isObject()) vp.set(found);
  return true;
}
