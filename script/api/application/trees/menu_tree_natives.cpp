/*
 * Turns the builders' line, name and key lists into plain script objects for dialogs. Each native
 * sets its result to null, reads its arguments, resolves the document name to a page, obtains a
 * builder and hands it to TreeResult, which copies the three lists into script arrays. GetMenuTree
 * makes its builder on the stack and must call Build itself, while GetSnippetsTree gets one from a
 * neighbour slot and reads it as delivered. Nothing is kept between calls.
 */
#include "script/api/application/trees/menu_tree_natives.h"

#include <memory>
#include <vector>

#include "script/api/application/application_documents.h"
#include "script/api/application/application_neighbours.h"
#include "script/api/application/trees/menu_tree_builder.h"
#include "script/runtime/js_native_guard.h"
#include "script/runtime/js_report.h"
#include "script/runtime/js_strings.h"
#include "script/runtime/script_messages.h"

namespace {

// Null means a script error is on its way to the caller; an empty list gives an empty array. The
// vector is rooted because making the next string can start a garbage collection that would
// otherwise free the earlier ones.
JSObject* StringArray(JSContext* cx, const std::vector<CString>& texts) {
  JS::RootedValueVector values(cx);
  for (const CString& text : texts) {
    JSString* string = JSNewStringFromCString(cx, text);
    if (!string || !values.append(JS::StringValue(string))) return nullptr;
  }
  return JS::NewArrayObject(cx, values);
}

// { nodes, names, keys }, each an array of strings.
bool TreeResult(JSContext* cx, AbstractTreeBuilder& builder, JS::MutableHandleValue rval) {
  JS::RootedObject result(cx, JS_NewPlainObject(cx));
  if (!result) return false;
  // GetLines also carries out a pending line move, so the nodes are copied in their final order.
  const std::pair<const char*, const std::vector<CString>*> lists[] = {
      {"nodes", &builder.GetLines()}, {"names", &builder.GetNames()}, {"keys", &builder.GetKeys()}};
  for (const auto& [name, texts] : lists) {
    JS::RootedObject array(cx, StringArray(cx, *texts));
    if (!array || !JS_DefineProperty(cx, result, name, array, JSPROP_ENUMERATE)) return false;
  }
  rval.setObject(*result);
  return true;
}

// getMenuTree(document, menu tag, menu id, stop tag)
bool GetMenuTree(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  // Null is the answer of the early return below that is no error.
  args.rval().setNull();
  if (args.length() < 4) {
    JSReportErrorFormat(cx, kMsgWrongArgumentType, u"getMenuTree", 1);
    return false;
  }
  CString documentName;
  if (!JSValueToCString(cx, args[0], documentName)) return false;
  bool recognized = false;
  CorvelDoc* menus = ResolveDocumentArgument(documentName, recognized);
  // The name is compared exactly: 'document' without a page answers null, while an unknown name
  // such as 'nowhere' raises the error.
  if (!menus) {
    // No page whose script runs is no error.
    if (documentName == u"document") return true;
    JSReportErrorFormat(cx, kMsgWrongArgumentType, u"getMenuTree", 1);
    return false;
  }
  CString menuTag, menuId, stopTag;
  if (!JSValueToCString(cx, args[1], menuTag) || !JSValueToCString(cx, args[2], menuId) ||
      !JSValueToCString(cx, args[3], stopTag)) {
    return false;
  }
  MenuTreeBuilder builder(*menus, menuTag, menuId, stopTag);
  // Build fills the lists read next. A menu id that is not found leaves them empty, so the script
  // gets three empty arrays and not null.
  builder.Build();
  return TreeResult(cx, builder, args.rval());
}

// getSnippetsTree(shortcuts document): a document that names no page only
// means that no keys are shown.
bool GetSnippetsTree(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setNull();
  if (args.length() < 1) {
    JSReportErrorFormat(cx, kMsgWrongArgumentType, u"getSnippetsTree", 1);
    return false;
  }
  CString documentName;
  if (!JSValueToCString(cx, args[0], documentName)) return false;
  bool recognized = false;
  CorvelDoc* shortcuts = ResolveDocumentArgument(documentName, recognized);
  const auto make = GetApplicationNeighbours().snippetsTree;
  // The page may be null here and is passed on as such. An empty slot and a factory that returns
  // null both end in a null result without an error.
  std::unique_ptr<AbstractTreeBuilder> builder = make ? make(shortcuts) : nullptr;
  if (!builder) return true;
  return TreeResult(cx, *builder, args.rval());
}

constexpr JSFunctionSpec kMenuTreeRows[] = {
    JS_GUARDED_FN("getMenuTree", GetMenuTree, 3, 0),
    JS_GUARDED_FN("getSnippetsTree", GetSnippetsTree, 1, 0),
    JS_FS_END,
};

}  // namespace

// The table is static, so the span stays valid after the return.
std::span<const JSFunctionSpec> MenuTreeApplicationFunctions() { return kMenuTreeRows; }
