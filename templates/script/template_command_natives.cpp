/*
 * Gives scripts and C++ callers template actions that are carried out by command files rather than
 * here. Natives that act go through RunTemplateCommand. Those that ask take one of two paths:
 * CommandCanRun puts the question to a menu item's enabling test, while AskThroughReturnValue runs
 * a command that writes its answer into an object. The table near the end ties the natives to
 * their script names, and the two functions after it offer the paste question and the paste itself
 * to callers that hold only a context.
 */
#include "templates/script/template_command_natives.h"

#include <initializer_list>

#include "script/api/routines/native_results.h"
#include "script/commands/run_js_command.h"
#include "script/menus/js_ui_command.h"
#include "script/runtime/js_native_guard.h"
#include "script/runtime/js_parse_args.h"
#include "script/runtime/js_report.h"
#include "script/runtime/js_strings.h"
#include "script/runtime/script_messages.h"

namespace {

// Runs the command with null in place of every argument but the ones given.
bool RunTemplateCommand(JSContext* cx, const char16_t* command, std::initializer_list<JS::Value> values) {
  // The values are copied into a rooted vector, so the collector sees them for as long as the
  // command runs. False means only that this copying failed; the command's own outcome is not
  // looked at.
  JS::RootedValueVector argv(cx);
  for (const JS::Value& value : values) {
    if (!argv.append(value)) return false;
  }
  RunJSCommandByName(CString(command), static_cast<int>(argv.length()), argv.begin());
  return true;
}

// A call made without an object as "this" hands the command null, not undefined.
JS::Value DocumentValue(const JS::CallArgs& args) { return args.thisv().isObject() ? args.thisv() : JS::NullValue(); }

// The command's own enabling test, asked with the argument text.
bool CommandCanRun(CorvelDoc* page, const CString& command, const CString& argumentText) {
  // The item is a throwaway filled in as a menu entry would be: "InsertRepeatEntry" gives the file
  // "InsertRepeatEntry.htm", and a "/" in a command name becomes "\". The arguments are script
  // text here, not values as in RunTemplateCommand.
  JSUICommand item;
  item.fromCommandFolder = 1;
  item.file = command + u".htm";
  item.file.Replace(u'/', u'\\');
  item.arguments = argumentText;
  return item.CanAcceptCommand(page, false) != 0;
}

// Runs the command with (answer, second) where answer is a new object whose
// "returnValue" starts as false; the script result is its "returnValue".
bool AskThroughReturnValue(JSContext* cx, const JS::CallArgs& args, const char16_t* command, const char* contentType) {
  JS::RootedObject answer(cx, JS_NewPlainObject(cx));
  // Set before the run so that a command that writes nothing answers no.
  if (!answer || !JS_DefineProperty(cx, answer, "returnValue", JS::FalseHandleValue, JSPROP_ENUMERATE)) return false;
  JS::RootedValue second(cx, JS::NullValue());
  if (contentType) {
    JS::RootedValue type(cx);
    JSString* text = JS_NewStringCopyZ(cx, contentType);
    if (!text) return false;
    type.setString(text);
    if (!JS_DefineProperty(cx, answer, "contentType", type, JSPROP_ENUMERATE)) return false;
    // Only a question with a content type passes the document along; without one the second
    // argument stays null.
    second = DocumentValue(args);
  }
  if (!RunTemplateCommand(cx, command, {JS::ObjectValue(*answer), second})) return false;
  // An exception the command left pending is dropped, and the answer is whatever "returnValue"
  // held by then. Left in place, it would be pending while this native reports success.
  JS_ClearPendingException(cx);
  JS::RootedValue result(cx);
  if (!JS_GetProperty(cx, answer, "returnValue", &result)) return false;
  args.rval().set(result);
  return true;
}

bool MarkSelectionOptional(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  // The result and "this" live in different slots of the call, so setting the result first leaves
  // the document readable on the next line.
  args.rval().setUndefined();
  return RunTemplateCommand(cx, u"InsertConditionalContent", {DocumentValue(args)});
}

bool MarkSelectionRepeating(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  return RunTemplateCommand(cx, u"InsertRepeatingContent", {DocumentValue(args)});
}

bool NewRepeatingEntry(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  return RunTemplateCommand(cx, u"InsertRepeatEntry", {JS::NullValue(), JS::NullValue()});
}

bool CanMakeRepeatingEntry(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  // The text "null, null" mirrors the two nulls NewRepeatingEntry passes; change them together, so
  // the test is asked about the same call that is later made.
  args.rval().setBoolean(CommandCanRun(NativeDocumentPage(args), u"InsertRepeatEntry", u"null, null"));
  return true;
}

bool MoveRepeatEntry(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  CString direction;
  if (!ParseJSArgsForDocument(cx, NativeDocumentPage(args), 0, argc, args.array(), "moveRepeatingEntry", u"%S",
                              &direction)) {
    return false;
  }
  // The direction travels as a string value in the middle of three arguments, so it needs no
  // quoting here.
  JS::RootedValue value(cx);
  JSString* text = JSNewStringFromCString(cx, direction);
  if (!text) return false;
  value.setString(text);
  return RunTemplateCommand(cx, u"MoveRepeatEntry", {JS::NullValue(), value, JS::NullValue()});
}

bool CanMoveRepeatEntry(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CString direction;
  if (!ParseJSArgsForDocument(cx, NativeDocumentPage(args), 0, argc, args.array(), "canMoveRepeatingEntry", u"%S",
                              &direction)) {
    return false;
  }
  // The direction is pasted into the enabling test's source text.
  if (!IsRepeatEntryDirection(direction)) {
    JSReportErrorFormat(cx, kMsgWrongArgumentType, u"canMoveRepeatEntry", 1);
    return false;
  }
  // Quotes the script gave are pasted as they stand: "down" in double quotes makes the text
  // null,"down",null.
  args.rval().setBoolean(CommandCanRun(NativeDocumentPage(args), u"MoveRepeatEntry", u"null," + direction + u",null"));
  return true;
}

bool PasteRepeatEntry(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  return RunTemplateCommand(cx, u"pasteRepeatEntry", {JS::NullValue()});
}

bool CanPasteRepeatEntryNative(JSContext* cx, unsigned argc, JS::Value* vp) {
  return AskThroughReturnValue(cx, JS::CallArgsFromVp(argc, vp), u"canPasteRepeatEntry", nullptr);
}

bool CanMarkSelectionOptional(JSContext* cx, unsigned argc, JS::Value* vp) {
  return AskThroughReturnValue(cx, JS::CallArgsFromVp(argc, vp), u"canMakeTemplateContent", "optional");
}

bool CanMarkSelectionRepeating(JSContext* cx, unsigned argc, JS::Value* vp) {
  return AskThroughReturnValue(cx, JS::CallArgsFromVp(argc, vp), u"canMakeTemplateContent", "repeating");
}

// Two natives are listed twice, so newOptionalRegion behaves exactly as markSelectionOptional
// does, and newRepeatingRegion as markSelectionRepeating. The table is handed out as a span, which
// carries its length, so it has no closing row.
constexpr JSFunctionSpec kTemplateCommandFunctions[] = {
    JS_GUARDED_FN("markSelectionOptional", MarkSelectionOptional, 0, 0),
    JS_GUARDED_FN("newOptionalRegion", MarkSelectionOptional, 0, 0),
    JS_GUARDED_FN("markSelectionRepeating", MarkSelectionRepeating, 0, 0),
    JS_GUARDED_FN("newRepeatingRegion", MarkSelectionRepeating, 0, 0),
    JS_GUARDED_FN("newRepeatingEntry", NewRepeatingEntry, 0, 0),
    JS_GUARDED_FN("canMakeRepeatingEntry", CanMakeRepeatingEntry, 0, 0),
    JS_GUARDED_FN("moveRepeatEntry", MoveRepeatEntry, 1, 0),
    JS_GUARDED_FN("canMoveRepeatEntry", CanMoveRepeatEntry, 1, 0),
    JS_GUARDED_FN("pasteRepeatEntry", PasteRepeatEntry, 0, 0),
    JS_GUARDED_FN("canPasteRepeatEntry", CanPasteRepeatEntryNative, 0, 0),
    JS_GUARDED_FN("canMarkSelectionOptional", CanMarkSelectionOptional, 0, 0),
    JS_GUARDED_FN("canMarkSelectionRepeating", CanMarkSelectionRepeating, 0, 0),
};

}  // namespace

// Asks the same command as the script function but never lets an error out: a null context, a
// failed run or an unreadable answer all give false, with no exception left pending. "returnValue"
// is not defined beforehand here; if the command leaves it unset it reads as undefined, which
// converts to false.
bool CanPasteRepeatEntry(JSContext* cx) {
  if (!cx) return false;
  JS::RootedObject answer(cx, JS_NewPlainObject(cx));
  if (!answer) return false;
  const bool ran = RunTemplateCommand(cx, u"canPasteRepeatEntry", {JS::ObjectValue(*answer), JS::NullValue()});
  JS_ClearPendingException(cx);
  JS::RootedValue result(cx);
  if (!ran || !JS_GetProperty(cx, answer, "returnValue", &result)) {
    JS_ClearPendingException(cx);
    return false;
  }
  return JS::ToBoolean(result);
}

// True says that the command was started with its argument, not that an entry was pasted.
bool PasteRepeatEntryNow(JSContext* cx) { return cx && RunTemplateCommand(cx, u"pasteRepeatEntry", {JS::NullValue()}); }

bool IsRepeatEntryDirection(const CString& direction) {
  for (const char16_t* word : {u"up", u"down"}) {
    // For "up" the accepted forms are up, "up" and 'up'. The quotes must match, and an empty
    // string fits no form.
    const CString bare(word);
    if (direction == bare || direction == u"\"" + bare + u"\"" || direction == u"'" + bare + u"'") return true;
  }
  return false;
}

std::span<const JSFunctionSpec> TemplateCommandDocumentFunctions() { return kTemplateCommandFunctions; }
