/*
 * Ties the runs of a document to their script objects in both directions. A run's ScriptRunData
 * holds the object as a root, and the object's private points back to the run; BindJSObjectToRun
 * makes both links and the destructor of the data undoes them. GetJSObjectForNode returns the
 * bound object or creates one in the document's scope. GetNativeFromJSObject goes back, and yields
 * a run only while it is still in the tree of the document the object acts on.
 */
#include "script/nodes/js_node_objects.h"

#include <cstring>
#include <vector>

#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "platform/base/strings/tchar_funcs.h"
#include "script/nodes/js_document_objects.h"
#include "script/runtime/js_classes.h"
#include "script/runtime/js_document_scope.h"
#include "script/runtime/js_engine.h"
#include "script/runtime/js_interp.h"
#include "script/runtime/js_name_fallback.h"
#include "script/runtime/js_report.h"
#include "script/runtime/js_roots.h"
#include "script/runtime/script_host.h"

namespace {

// The script data of a run: its object, kept as a root while the run has it.
class ScriptRunData : public JSRunData {
 public:
  explicit ScriptRunData(JSObject* obj) : run_(CurrentScriptEngineRun()) {
    object_ = obj;
    JSAddRoot(&object_, "JSRunData");
  }
  ~ScriptRunData() override {
    // After the engine stopped the registry has cleared the cell already.
    if (run_ != CurrentScriptEngineRun()) return;
    // A script may keep the object longer than the run has it; with a null private it no longer
    // leads to a run.
    if (JSObject* obj = object_.get()) JSSetPrivate(obj, nullptr);
    JSRemoveRoot(&object_);
    object_ = nullptr;
  }
  JSObject* Object() const { return run_ == CurrentScriptEngineRun() ? object_.get() : nullptr; }

 private:
  JS::Heap<JSObject*> object_;
  // The engine run in which the object was made, not a document Run. Once the current number
  // differs, object_ is not used.
  unsigned run_;
};

bool IsElementRun(const Run* run) { return run->kind == RUN_EMPTY_TAG || run->kind == RUN_ELEMENT; }

// The result indexes both kClassOfKind and the nodeCreators table, so a change of numbers here
// must be made there too.
int ElementScriptKind(const Run* run) {
  switch (run->tag) {
    case TAG_INPUT: {
      static constexpr const char16_t* kButtonTypes[] = {u"checkbox", u"radio", u"button", u"reset", u"submit"};
      // A missing type reads as empty text, matches no button type and gives 4, as a text field
      // does.
      const char16_t* type = run->GetAttribute(ATTR_TYPE, u"", false);
      for (const char16_t* button : kButtonTypes) {
        if (type && _tcsicmp(type, button) == 0) return 2;
      }
      return 4;
    }
    case TAG_FORM: return 3;
    case TAG_SELECT: return 5;
    case TAG_QV_TREECONTROL: return 6;
    case TAG_TEXTAREA: return 7;
    case TAG_OPTION: return 9;
    case TAG_IMG: return 10;
    case TAG_ILAYER:
    case TAG_LAYER: return 11;
    case TAG_PSEUDO_XLAYERDIV:
    case TAG_PSEUDO_XLAYERSPANREL:
    case TAG_PSEUDO_XLAYERSPAN: return 12;
    case TAG_EMBED:
    case TAG_OBJECT:
    case TAG_PSEUDO_XTREMORIX: return 13;
    default: return 1;
  }
}

// Guards the cast in GetNativeFromJSObject: the private of an object is taken for a Run only when
// its class name is listed here.
bool IsNodeClassName(const char* name) {
  static constexpr const char* kNodeClasses[] = {"Element", "Text",    "CSS",     "Comment",    "Form",
                                                 "FormElt", "FormBut", "Image",   "Layer",      "Option",
                                                 "Plugin",  "Select",  "TxtArea", "TreeControl"};
  for (const char* node : kNodeClasses) {
    if (std::strcmp(name, node) == 0) return true;
  }
  return false;
}

bool IsInsideTree(const Run* run, const Run* root) {
  // At the top of a nested tree, where there is no parent, the climb goes on from its host, so
  // nested content counts as inside the outer document. A null root is never matched.
  for (const Run* r = run; r; r = r->parent ? r->parent : r->NestedHost()) {
    if (r == root) return true;
  }
  return false;
}

}  // namespace

JSObject* NewNodeJSObject(JSContext* cx, JS::HandleObject scope, Run* run) {
  static constexpr JSBuiltInClass kClassOfKind[kNodeScriptKindCount] = {
      JSBuiltInClass::kElement, JSBuiltInClass::kElement, JSBuiltInClass::kFormBut,     JSBuiltInClass::kForm,
      JSBuiltInClass::kFormElt, JSBuiltInClass::kSelect,  JSBuiltInClass::kTreeControl, JSBuiltInClass::kTxtArea,
      JSBuiltInClass::kText,    JSBuiltInClass::kOption,  JSBuiltInClass::kImage,       JSBuiltInClass::kLayer,
      JSBuiltInClass::kCSS,     JSBuiltInClass::kPlugin,  JSBuiltInClass::kComment,
  };
  const int kind = NodeScriptKind(run);
  // Rooted because creating the object can collect garbage. Without a prototype in this scope the
  // object gets the default one.
  JS::RootedObject proto(cx, GetJSClassPrototype(scope, kClassOfKind[kind]));
  const JSClass* clasp = GetDefaultNodeClass(kind);
  JS::RootedObject obj(cx, proto ? JS_NewObjectWithGivenProto(cx, clasp, proto) : JS_NewObject(cx, clasp));
  if (!obj || !BindJSObjectToRun(obj, run)) return nullptr;
  return obj;
}

// Zero is kept for a null run. A run that is neither text, directive nor element counts as a plain
// element, 1.
int NodeScriptKind(const Run* run) {
  if (!run) return 0;
  if (run->kind == RUN_TEXT) return 8;
  if (run->kind == RUN_DIRECTIVE) return 14;
  return IsElementRun(run) ? ElementScriptKind(run) : 1;
}

JSObject* GetJSObjectForNode(Run* run, CorvelDoc* document) {
  if (!run) return nullptr;
  // The data may be absent, of another type, or left from an earlier engine run, when Object()
  // gives null; each case falls through to making a new object.
  if (auto* data = dynamic_cast<ScriptRunData*>(run->GetScriptData())) {
    if (JSObject* obj = data->Object()) return obj;
  }
  JSContext* cx = CurrentJSContext();
  JSObject* scopeObject = GetDocumentScope(document);
  const int kind = NodeScriptKind(run);
  if (!cx || !scopeObject || kind == 0) return nullptr;
  JS::RootedObject scope(cx, scopeObject);
  JSAutoRealm realm(cx, scope);
  // A registered creator for the kind takes precedence over NewNodeJSObject.
  const JSNodeObjectCreator creator = GetScriptApiServices().nodeCreators[kind];
  JSObject* obj = (creator ? creator : NewNodeJSObject)(cx, scope, run);
  if (!obj) JS_ClearPendingException(cx);
  return obj;
}

bool BindJSObjectToRun(JSObject* obj, Run* run) {
  if (!obj || !run) return false;
  run->SetScriptData(new ScriptRunData(obj));
  // Written after the data is set: if replaced data held this same object, its destructor would
  // have cleared the private.
  JSSetPrivate(obj, run);
  return true;
}

CorvelDoc* GetJSObjectDocument(JSObject* obj) {
  obj = UnwrapJSNameFallback(obj);
  // A linked Document object acts on its own page or, once that has gone,
  // on none.
  if (HasJSDocumentLink(obj)) return GetJSDocumentLinkPage(obj);
  if (obj) {
    // Otherwise the object belongs to the window whose global it was made in, and only without one
    // does the running document decide.
    if (CorvelDoc* own = GetJSWindowDocument(JS::GetNonCCWObjectGlobal(obj))) return own;
  }
  return GetJSRunningDocument();
}

CorvelDoc* GetJSRunningDocument() {
  // The innermost script frame first: its global is the window it runs in.
  if (JSContext* cx = CurrentJSContext()) {
    if (JSObject* caller = JS::GetScriptedCallerGlobal(cx)) {
      if (CorvelDoc* doc = GetJSWindowDocument(caller)) return doc;
    }
  }
  const std::vector<CorvelDoc*>& running = GetJSRunningDocuments();
  // Searched from the latest entry back, passing over null ones.
  for (auto it = running.rbegin(); it != running.rend(); ++it) {
    if (*it) return *it;
  }
  return nullptr;
}

Run* GetNativeFromJSObject(JSObject* obj, bool report) {
  obj = UnwrapJSNameFallback(obj);
  if (!obj) return nullptr;
  CorvelDoc* doc = GetJSObjectDocument(obj);
  // A command document has its interface loaded first, because its root and tree are read below.
  if (host::IsCommandDocument(doc)) host::LoadUIDocument(doc);
  const char* className = JS::GetClass(obj)->name;
  Run* candidate = nullptr;
  if (std::strcmp(className, "Document") == 0) {
    const JS::Value parent = JSCLASS_RESERVED_SLOTS(JS::GetClass(obj)) > kJSDocumentParentSlot
                                 ? JS::GetReservedSlot(obj, kJSDocumentParentSlot)
                                 : JS::UndefinedValue();
    // A document of a window, or one with no parent, stands for the root run. A nested one stands
    // for the element that holds it, found by recursion.
    if (!parent.isObject() || IsJSWindow(&parent.toObject())) return doc ? host::RootRun(doc) : nullptr;
    return GetNativeFromJSObject(&parent.toObject(), report);
  }
  if (IsNodeClassName(className)) candidate = static_cast<Run*>(JSGetPrivate(obj));
  if (!doc) return nullptr;
  // The private can still point to a run that has been taken out of the tree, so membership is
  // checked on every call. This is the one failure that is reported; the other null results are
  // silent.
  if (!candidate || !IsInsideTree(candidate, host::RootRun(doc))) {
    if (report) JSReportErrorFormat(CurrentJSContext(), kMsgNodeNotInDocument);
    return nullptr;
  }
  return candidate;
}

// The cell is allocated on its own so that its registered address stays fixed. The caller gives it
// back through ReleaseRootedJSNode. It may hold a null object when none could be made.
JSNodeCell* NewRootedJSNode(Run* run, CorvelDoc* document) {
  if (!document) document = GetJSCurrentDocument();
  if (!document || !run) return nullptr;
  auto* cell = new JSNodeCell(GetJSObjectForNode(run, document));
  JSAddRoot(cell, "JSNodeCell");
  return cell;
}

Run* ReleaseRootedJSNode(JSNodeCell* cell) {
  if (!cell) return nullptr;
  // The run is looked up while the object is still rooted. It is null if the run has left its
  // document meanwhile.
  Run* run = JSObjectToRun(cell);
  JSRemoveRoot(cell);
  cell->set(nullptr);
  delete cell;
  return run;
}

Run* JSObjectToRun(const JSNodeCell* cell) { return cell ? GetNativeFromJSObject(cell->get(), false) : nullptr; }

void RemoveScriptDataOfTree(Run* root) {
  std::vector<Run*> pending;
  if (root) pending.push_back(root);
  while (!pending.empty()) {
    Run* run = pending.back();
    pending.pop_back();
    run->SetScriptData(nullptr);
    // Nested trees are not among the children, so they are queued separately.
    if (run->NestedTop()) pending.push_back(run->NestedTop());
    for (Run* child = run->FirstChildRaw(); child; child = child->NextRaw()) pending.push_back(child);
  }
}
