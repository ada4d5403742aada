/*
 * Reads the called object, its page and the native's own name out of a script call, and sends the
 * command with them.
 */
#include "script/api/commands/command_call.h"

#include "foundation/neighbours/empty_slot.h"
#include "script/api/commands/document_commands.h"
#include "script/nodes/js_node_objects.h"
#include "script/nodes/js_view_lookups.h"
#include "script/runtime/js_name_fallback.h"

// Null when the native is called on something that is no object; the name-fallback wrapper is
// taken off so that lookups see the real object.
JSObject* CommandTarget(const JS::CallArgs& args) {
  return args.thisv().isObject() ? UnwrapJSNameFallback(&args.thisv().toObject()) : nullptr;
}

CorvelDoc* CommandPage(const JS::CallArgs& args) {
  JSObject* target = CommandTarget(args);
  return target ? GetJSObjectDocument(target) : nullptr;
}

CView* CommandEditingView(const JS::CallArgs& args) {
  CorvelDoc* page = CommandPage(args);
  return page ? FindFirstDocOfKind(page, false) : nullptr;
}

std::string CalledNativeName(JSContext* cx, const JS::CallArgs& args) {
  JSFunction* function = JS_GetObjectFunction(&args.callee());
  JS::RootedString id(cx, function ? JS_GetFunctionId(function) : nullptr);
  // A function without a name gives an empty text.
  if (!id) return std::string();
  JS::UniqueChars utf8 = JS_EncodeStringToUTF8(cx, id);
  return utf8 ? std::string(utf8.get()) : std::string();
}

bool SendCommand(JSContext* cx, const JS::CallArgs& args, UINT command) {
  // The name has to be read here, because SendCommandAs sets the result and so overwrites the
  // callee.
  const std::string name = CalledNativeName(cx, args);
  return SendCommandAs(cx, args, name.c_str(), command);
}

bool SendCommandAs(JSContext* cx, const JS::CallArgs& args, const char* nativeName, UINT command) {
  JSObject* target = CommandTarget(args);
  args.rval().setUndefined();
  return RunDocumentCommand(cx, target, nativeName, command);
}

// Always false, so a native can return it directly.
bool ReportEmptySlot(JSContext* cx, const char* slot, const char* nativeName) {
  NoteEmptySlot(slot);
  ReportUnavailable(cx, nativeName);
  return false;
}
