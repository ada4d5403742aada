/*
 * Gives natives their page from the call's `this` and their text result from a CString, with null
 * or false as the sign of failure.
 */
#include "script/api/routines/native_results.h"

#include "script/nodes/js_node_objects.h"
#include "script/runtime/js_name_fallback.h"
#include "script/runtime/js_strings.h"

CorvelDoc* NativeDocumentPage(const JS::CallArgs& args) {
  if (!args.thisv().isObject()) return nullptr;
  // The object may be a name-fallback wrapper, so it is unwrapped before the page is looked up.
  return GetJSObjectDocument(UnwrapJSNameFallback(&args.thisv().toObject()));
}

bool SetStringResult(JSContext* cx, const CString& text, JS::MutableHandleValue rval) {
  JSString* string = JSNewStringFromCString(cx, text);
  if (!string) return false;
  rval.setString(string);
  return true;
}
