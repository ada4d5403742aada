/*
 * Natives resolve `this` to a run and its page here, ask leave before they write, and hand text
 * back as a string made for that same page.
 */
#include "script/api/nodes/node_this.h"

#include "script/nodes/js_node_objects.h"
#include "script/runtime/js_interp.h"
#include "script/runtime/js_report.h"
#include "script/runtime/js_strings.h"
#include "script/runtime/script_messages.h"

bool NodeThisOf(const JS::CallArgs& args, JS::MutableHandleObject self, NodeThis& node) {
  if (!args.thisv().isObject()) return false;
  self.set(&args.thisv().toObject());
  node.run = GetNativeFromJSObject(self, true);
  // The page is looked up only once a run is found, so a result of true means both are set.
  node.page = node.run ? GetJSObjectDocument(self) : nullptr;
  return node.page != nullptr;
}

bool PageMayChange(JSContext* cx, CorvelDoc* page) {
  // Leave is needed only when the page to change is the one whose script is running; other pages
  // pass at once.
  if (page != GetJSCurrentDocument() || JSMayEditCurrentDocument()) return true;
  JSReportErrorFormat(cx, kMsgScriptNotPermitted);
  return false;
}

bool PageTextResult(const CString& text, CorvelDoc* page, JS::MutableHandleValue out) {
  JSString* string = JSNewStringForDocument(text, page);
  if (!string) return false;
  out.setString(string);
  return true;
}
