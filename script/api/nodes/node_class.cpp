// Class Node, and the node list the child queries answer.
#include <cstring>
#include <vector>

#include "engine/document/core/corvel_doc.h"
#include "engine/model/runs/run.h"
#include "script/api/frame/native_stubs.h"
#include "script/api/nodes/node_classes.h"
#include "script/nodes/js_node_objects.h"
#include "script/runtime/js_classes.h"
#include "script/runtime/js_document_scope.h"
#include "script/runtime/js_name_fallback.h"
#include "script/runtime/js_native_guard.h"
#include "script/runtime/js_report.h"
#include "script/runtime/js_strings.h"
#include "script/runtime/script_host.h"
#include "script/runtime/script_messages.h"

namespace {

constexpr JSClass kNodeClass = {"Node", 0, nullptr, nullptr, nullptr, nullptr};
constexpr JSClass kNodeListClass = {"NodeList", 0, nullptr, nullptr, nullptr, nullptr};

// These are the DOM's nodeType numbers; scripts see them through nodeType and through the
// constants on Node.
constexpr int kDocumentNode = 9;
constexpr int kElementNode = 1;
constexpr int kCommentNode = 8;
constexpr int kTextNode = 3;

// The object may be wrapped in a name fallback proxy, whose own class name would say nothing about
// the node, so it is unwrapped first.
const char* ClassName(JSObject* obj) { return JS::GetClass(UnwrapJSNameFallback(obj))->name; }
bool IsDocumentObject(JSObject* obj) { return std::strcmp(ClassName(obj), "Document") == 0; }

// `this` of a node native and the run behind it (the page's root run for a
// Document object); false, reported, when the node has left its page.
bool NodeOf(JSContext* cx, const JS::CallArgs& args, JS::MutableHandleObject self, Run*& run) {
  if (!args.thisv().isObject()) return false;
  self.set(&args.thisv().toObject());
  run = GetNativeFromJSObject(self, true);
  (void)cx;
  return run != nullptr;
}

bool GetNodeType(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  JS::RootedObject self(cx);
  Run* run = nullptr;
  if (!NodeOf(cx, args, &self, run)) return false;
  const char* name = ClassName(self);
  // Element is the default: an object whose class is not Document, Comment or Text answers 1.
  int type = kElementNode;
  if (std::strcmp(name, "Document") == 0) type = kDocumentNode;
  if (std::strcmp(name, "Comment") == 0) type = kCommentNode;
  if (std::strcmp(name, "Text") == 0) type = kTextNode;
  args.rval().setInt32(type);
  return true;
}

// The page's own "document" object, which stands for its root run.
bool PageDocumentObject(JSContext* cx, CorvelDoc* page, JS::MutableHandleValue out) {
  out.setNull();
  JSObject* scope = page ? GetDocumentScope(page) : nullptr;
  // A page without a script scope answers null and still succeeds, so reading parentNode gives
  // null there.
  if (!scope) return true;
  JS::RootedObject window(cx, scope);
  return JS_GetProperty(cx, window, "document", out);
}

bool GetParentNode(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  JS::RootedObject self(cx);
  Run* run = nullptr;
  if (!NodeOf(cx, args, &self, run)) return false;
  args.rval().setNull();
  Run* parent = run->parent;
  // The document object stands for the root run and is the top of the tree for scripts, so it has
  // no parent even if the run behind it has one.
  if (IsDocumentObject(self) || !parent) return true;
  CorvelDoc* page = GetJSObjectDocument(self);
  // A top-level node must answer the window's own document object, so that comparing its
  // parentNode with document holds, instead of a node object made for the root run.
  if (parent == host::RootRun(page)) return PageDocumentObject(cx, page, args.rval());
  if (JSObject* obj = GetJSObjectForNode(parent, page)) args.rval().setObject(*obj);
  return true;
}

// Text of length zero is blank. A non-breaking space is not among the four characters tested, so a
// text holding one stays visible to scripts.
bool IsBlankText(const Run* run) {
  const char16_t* chars = nullptr;
  const int length = run->GetMarkupTextSpan(0, &chars, -1);
  for (int i = 0; i < length; ++i) {
    if (chars[i] != u' ' && chars[i] != u'\t' && chars[i] != u'\r' && chars[i] != u'\n') return false;
  }
  return true;
}

// The children a script sees: one node for each run of adjacent texts, no
// blank texts, verbatim runs or untagged containers.
std::vector<Run*> ScriptChildren(Run* container) {
  std::vector<Run*> children;
  // Relies on the order of the run kinds: those below RUN_CONTAINER are taken to have no children.
  if (!container || container->kind < RUN_CONTAINER || container->IsEmptyContainer()) return children;
  for (Run* child = container->FirstChildRaw(); child;) {
    if (child->IsText()) {
      if (IsBlankText(child)) {
        child = child->NextRaw();
        continue;
      }
      // The first non-blank text stands for its whole group and the texts right after it are
      // skipped: blank, "a", "b", BR gives "a", BR. A verbatim run in between splits the group, so
      // "a", verbatim, "b" gives two nodes.
      children.push_back(child);
      while (child && child->IsText()) child = child->NextRaw();
      continue;
    }
    // Untagged containers are dropped together with their content, since the loop does not descend
    // into them.
    if (child->kind != RUN_VERBATIM && child->kind != RUN_CONTAINER) children.push_back(child);
    child = child->NextRaw();
  }
  return children;
}

bool GetChildNodes(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  JS::RootedObject self(cx);
  Run* run = nullptr;
  if (!NodeOf(cx, args, &self, run)) return false;
  CorvelDoc* page = GetJSObjectDocument(self);
  // The vector is rooted because creating the next node object may trigger a garbage collection
  // that would otherwise free the earlier ones.
  JS::RootedValueVector values(cx);
  for (Run* child : ScriptChildren(run)) {
    JSObject* obj = GetJSObjectForNode(child, page);
    if (!obj || !values.append(JS::ObjectValue(*obj))) return false;
  }
  // Each read of childNodes builds a new list with its own cursor. It is a snapshot: later changes
  // to the tree do not show in it.
  JSObject* list = NewNodeListJSObject(cx, self, values);
  if (!list) return false;
  args.rval().setObject(*list);
  return true;
}

// Asks the run directly and does not go through ScriptChildren, so the filtering of blank texts
// plays no part here. A document answers true without a look at its runs, and a node with no run
// behind it answers false instead of failing.
bool HasChildNodes(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setBoolean(false);
  if (!args.thisv().isObject()) return true;
  JS::RootedObject self(cx, &args.thisv().toObject());
  if (IsDocumentObject(self)) {
    args.rval().setBoolean(true);
    return true;
  }
  Run* run = GetNativeFromJSObject(self, false);
  args.rval().setBoolean(run && (run->kind == RUN_ELEMENT || run->kind == RUN_OBJECT_ELEMENT) &&
                         !run->IsEmptyContainer());
  return true;
}

constexpr JSPropertySpec kNodeProperties[] = {
    JS_PSGS("nodeType", JSGuardedNative<GetNodeType>, JSNativeReturnTrue, 0),
    JS_PSGS("parentNode", JSGuardedNative<GetParentNode>, JSNativeReturnTrue, 0),
    JS_PSGS("childNodes", JSGuardedNative<GetChildNodes>, JSNativeReturnTrue, 0),
    JS_PS_END,
};

constexpr JSFunctionSpec kNodeFunctions[] = {
    JS_GUARDED_FN("hasChildNodes", HasChildNodes, 0, 0),
    JS_FS_END,
};

// Names the Node object answers; any other name read on it is an error.
bool UndeclaredNodeName(JSContext* cx, JS::HandleObject, JS::HandleId id, JS::MutableHandleValue) {
  JS::RootedValue name(cx, JS::StringValue(id.toString()));
  CString text;
  JSValueToCString(cx, name, text);
  // The error has to be reported before false is returned; in SpiderMonkey, false without a
  // pending exception ends the script in a way it cannot catch.
  JSReportErrorFormat(cx, kMsgUndeclaredNodeProperty, text);
  return false;
}

// ---- NodeList ----

bool ReadInteger(JSContext* cx, JS::HandleObject list, const char* name, int& out) {
  JS::RootedValue value(cx);
  // Takes int32 values as they are and converts nothing, so a string such as "1" stored in the
  // property is refused.
  if (!JS_GetProperty(cx, list, name, &value) || !value.isInt32()) return false;
  out = value.toInt32();
  return true;
}

// The cursor is an ordinary property of the list object, so separate lists are walked
// independently of each other.
bool Cursor(JSContext* cx, const JS::CallArgs& args, JS::MutableHandleObject list, int& position, int& length) {
  if (!args.thisv().isObject()) return false;
  list.set(&args.thisv().toObject());
  return ReadInteger(cx, list, "_curPos", position) && ReadInteger(cx, list, "length", length);
}

// An index outside 0 to length - 1 is a success with undefined, which is how a script walking the
// list notices its end.
bool ElementAt(JSContext* cx, JS::HandleObject list, int index, int length, JS::MutableHandleValue out) {
  out.setUndefined();
  return index < 0 || index >= length || JS_GetElement(cx, list, static_cast<uint32_t>(index), out);
}

bool ToFirstNode(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  JS::RootedObject list(cx);
  int position = 0, length = 0;
  if (!Cursor(cx, args, &list, position, length)) return false;
  JS::RootedValue zero(cx, JS::Int32Value(0));
  // The cursor is left at 0, not 1, so a toNextNode call right after this one answers the first
  // node again.
  return JS_SetProperty(cx, list, "_curPos", zero) && ElementAt(cx, list, 0, length, args.rval());
}

// Answers the node at the cursor and then moves on. A fresh list of a and b yields a, b, undefined
// while the cursor goes 1, 2, 3; it keeps counting past the end until toFirstNode resets it.
bool ToNextNode(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  JS::RootedObject list(cx);
  int position = 0, length = 0;
  if (!Cursor(cx, args, &list, position, length)) return false;
  if (!ElementAt(cx, list, position, length, args.rval())) return false;
  JS::RootedValue next(cx, JS::Int32Value(position + 1));
  return JS_SetProperty(cx, list, "_curPos", next);
}

bool Item(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  if (args.length() != 1) {
    JSReportErrorFormat(cx, kMsgWrongArgumentCount, u"item");
    return false;
  }
  // The number must be an int32: item(1.5) and item("1") are reported as type errors, while
  // item(-1) passes and answers undefined.
  if (!args[0].isInt32()) {
    JSReportErrorFormat(cx, kMsgWrongArgumentType, u"item", 1);
    return false;
  }
  if (!args.thisv().isObject()) return false;
  JS::RootedObject list(cx, &args.thisv().toObject());
  uint32_t length = 0;
  if (!JS::GetArrayLength(cx, list, &length)) return false;
  return ElementAt(cx, list, args[0].toInt32(), static_cast<int>(length), args.rval());
}

bool GetSize(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  if (!args.thisv().isObject()) return false;
  JS::RootedObject list(cx, &args.thisv().toObject());
  return JS_GetProperty(cx, list, "length", args.rval());
}

constexpr JSPropertySpec kNodeListProperties[] = {
    JS_PSGS("size", JSGuardedNative<GetSize>, JSNativeReturnTrue, 0),
    JS_PS_END,
};

constexpr JSFunctionSpec kNodeListFunctions[] = {
    JS_GUARDED_FN("toFirstNode", ToFirstNode, 0, 0),
    JS_GUARDED_FN("toNextNode", ToNextNode, 0, 0),
    JS_GUARDED_FN("item", Item, 1, 0),
    JS_FS_END,
};

}  // namespace

// Works in a fixed order: create the class, read its constructor back from the window, put the
// constants on constructor and prototype, then replace the window's Node with a guarded proxy.
// After that Node.ELEMENT reads 1, and a name that Node lacks raises an error.
JSObject* InitNodeJSClass(JSContext* cx, JS::HandleObject window, JS::HandleObject) {
  JS::RootedObject proto(cx, JS_InitClass(cx, window, nullptr, &kNodeClass, JSNativeReturnTrue, 0, kNodeProperties,
                                          kNodeFunctions, nullptr, nullptr));
  if (!proto) return nullptr;
  JS::RootedObject constructor(cx);
  JS::RootedValue found(cx);
  if (!JS_GetProperty(cx, window, "Node", &found) || !found.isObject()) return proto;
  constructor = &found.toObject();
  constexpr unsigned kConstant = JSPROP_READONLY | JSPROP_PERMANENT | JSPROP_ENUMERATE;
  const struct {
    const char* name;
    int value;
  } constants[] = {
      {"DOCUMENT", kDocumentNode},      {"ELEMENT", kElementNode},
      {"COMMENT", kCommentNode},        {"TEXT", kTextNode},
      {"DOCUMENT_NODE", kDocumentNode}, {"ELEMENT_NODE", kElementNode},
      {"COMMENT_NODE", kCommentNode},   {"TEXT_NODE", kTextNode},
  };
  // Every node answers them too.
  for (JS::HandleObject holder : {JS::HandleObject(constructor), JS::HandleObject(proto)}) {
    for (const auto& c : constants) {
      if (!JS_DefineProperty(cx, holder, c.name, c.value, kConstant)) return nullptr;
    }
  }
  // Wrapped last, so the constants are defined on the plain constructor and not through the proxy.
  JS::RootedObject guarded(cx, NewJSNameFallbackProxy(cx, constructor, UndeclaredNodeName));
  if (!guarded || !JS_DefineProperty(cx, window, "Node", guarded, 0)) return nullptr;
  return proto;
}

JSObject* InitNodeListJSClass(JSContext* cx, JS::HandleObject window, JS::HandleObject parentProto) {
  return JS_InitClass(cx, window, parentProto, &kNodeListClass, JSNativeReturnTrue, 0, kNodeListProperties,
                      kNodeListFunctions, nullptr, nullptr);
}

// A real array, so that it behaves as one, on the NodeList prototype.
JSObject* NewNodeListJSObject(JSContext* cx, JS::HandleObject parent, const JS::HandleValueArray& values) {
  // The parent may be a name fallback proxy, so the global is taken from the object behind it.
  JS::RootedObject window(cx, JS::GetNonCCWObjectGlobal(UnwrapJSNameFallback(parent)));
  JS::RootedObject list(cx, JS::NewArrayObject(cx, values));
  if (!list) return nullptr;
  JS::RootedObject proto(cx, GetJSClassPrototype(window, JSBuiltInClass::kNodeList));
  // Without a NodeList prototype the list stays a plain array, which lacks size, item and the
  // cursor methods.
  if (proto && !JS_SetPrototype(cx, list, proto)) return nullptr;
  // Attributes of 0 keep the cursor writable, as the cursor methods need, but out of for-in loops
  // over the list.
  if (!JS_DefineProperty(cx, list, "_curPos", 0, 0)) return nullptr;
  return list;
}
