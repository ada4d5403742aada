/*
 * Gives scripts two ways to ask the user something. One shows a built-in dialog tied to a named
 * value and returns a boolean. The other runs a confirmation command written in script, which
 * answers by setting a property on an object passed to it. That answer is read back after the
 * command returns and given to the caller as text, empty when there was no choice.
 */
#include "script/api/application/environment/optional_dialog_natives.h"

#include "platform/win/input/activation.h"
#include "script/api/application/environment/text_natives.h"
#include "script/commands/run_js_command.h"
#include "script/runtime/js_interp.h"
#include "script/runtime/js_native_guard.h"
#include "script/runtime/js_parse_args.h"
#include "script/runtime/js_roots.h"
#include "script/runtime/js_strings.h"
#include "shell/dialogs/optional/warning_dialogs.h"

namespace {

constexpr UINT kOptionalWarningTemplate = 601;
constexpr UINT kOptionalNoticeTemplate = 604;
constexpr const char16_t* kConfirmationCommand = u"GenericConfirmation";

bool DisplayOptionalDialog(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CString valueName, message;
  bool warning = false;
  if (!ParseJSArgs(cx, argc, args.array(), "displayOptionalDialog", u"%S%S%B", &valueName, &message, &warning))
    return false;
  // The dialog belongs to whichever window is active when the script calls.
  CWnd* parent = CWnd::FromHandle(::GetActiveWindow());
  if (warning) {
    CorvelWarningDialog dialog(valueName, message, CString(), CString(), kOptionalWarningTemplate, parent, FALSE, FALSE,
                               -1, -1);
    // Only OK counts as agreement; closing the warning in another way gives false.
    args.rval().setBoolean(dialog.DoModal() == IDOK);
    return true;
  }
  CorvelOptionalDialog dialog(valueName, message, CString(), CString(), kOptionalNoticeTemplate, parent, FALSE, TRUE,
                              -1, -1);
  // A notice asks nothing, so its outcome is ignored and the script gets true.
  dialog.DoModal();
  args.rval().setBoolean(true);
  return true;
}

// Puts the new string straight into a rooted slot, so that later allocations cannot collect it.
// Returns null on failure, leaving the slot as it was, and callers use the pointer as a success
// test.
JSString* NewConfirmTextValue(JSContext* cx, const CString& text, JS::MutableHandleValue out) {
  JSString* string = JSNewStringFromCString(cx, text);
  if (string) out.setString(string);
  return string;
}

// The command receives one object to answer in, and the same values one by
// one; its answer is the object's result.
bool RunDSConfirmDialog(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  // Fetched before the command runs; the same page is used to parse the arguments and to make the
  // returned string.
  CorvelDoc* page = GetJSCurrentDocument();
  CString message, prefKey, defaultValue;
  CStringArray buttons;
  if (!ParseJSArgsForDocument(cx, page, 0, argc, args.array(), "runConfirmDSDialog", u"%S%S%S%@S", &message, &prefKey,
                              &defaultValue, &buttons))
    return false;
  JS::RootedObject answer(cx, JS_NewPlainObject(cx));
  if (!answer) return false;
  const JSRootedValue kept(JS::ObjectValue(*answer));
  // The command's arguments in order: the answer object, message, preference key, default value
  // and button list. The last is read back from the object, so the fifth argument and the buttons
  // property are the same array.
  JS::RootedValueArray<5> values(cx);
  values[0].setObject(*answer);
  if (!NewConfirmTextValue(cx, message, values[1]) || !NewConfirmTextValue(cx, prefKey, values[2]) ||
      !NewConfirmTextValue(cx, defaultValue, values[3]))
    return false;
  // The result starts as null, so a command that never sets it counts as no choice.
  if (!JS_DefineProperty(cx, answer, "result", JS::NullHandleValue, JSPROP_ENUMERATE) ||
      !JS_DefineProperty(cx, answer, "message", values[1], JSPROP_ENUMERATE) ||
      !JS_DefineProperty(cx, answer, "prefKey", values[2], JSPROP_ENUMERATE) ||
      !JS_DefineProperty(cx, answer, "defaultValue", values[3], JSPROP_ENUMERATE) ||
      !SetStringListProperty(cx, answer, "buttons", buttons) || !JS_GetProperty(cx, answer, "buttons", values[4]))
    return false;
  // The command has to set the result before it returns, because the property is read immediately
  // afterwards. If it sets "yes", the script gets "yes".
  RunJSCommandByName(kConfirmationCommand, 5, values.begin());
  CString choice;
  JS::RootedValue result(cx);
  // A result that is not there or will not be text is no choice.
  if (JS_GetProperty(cx, answer, "result", &result) && !result.isNullOrUndefined()) {
    // Emptied on failure so that a half-converted value is not taken for a choice.
    if (!JSValueToCString(cx, result, choice)) choice.Empty();
  }
  // Reading the property or turning it into text can run script and throw. Since those cases count
  // as no choice, the exception must go before this native returns true.
  JS_ClearPendingException(cx);
  JSString* string = JSNewStringForDocument(choice.GetString(), page);
  if (!string) return false;
  args.rval().setString(string);
  return true;
}

// The numbers match the arguments parsed: three for the built-in dialog, and four for the command,
// the last being the list of buttons.
constexpr JSFunctionSpec kOptionalDialogFunctions[] = {
    JS_GUARDED_FN("displayOptionalDialog", DisplayOptionalDialog, 3, 0),
    JS_GUARDED_FN("runDSConfirmDialog", RunDSConfirmDialog, 4, 0),
};

}  // namespace

std::span<const JSFunctionSpec> ApplicationOptionalDialogFunctions() { return kOptionalDialogFunctions; }
