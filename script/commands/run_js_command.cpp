/*
 * Runs a command document from start to end. RunJSCommand makes sure the script scope exists,
 * saves the focus, opens an evaluation state, hands the arguments over, and then shows the dialog
 * or runs onLoad; afterwards it closes the state, restores the focus and ends a busy cursor left
 * on. One result variable is passed by reference through these steps, so the last evaluation or
 * call that ran decides the code returned. The two functions that take a name find the document
 * first and end in RunJSCommand.
 */
#include "script/commands/run_js_command.h"

#include "foundation/memory/lazy_ptr_array.h"
#include "platform/win/system/message_box.h"
#include "script/commands/busy_cursor.h"
#include "script/commands/command_document.h"
#include "script/commands/command_map.h"
#include "script/commands/js_focus_restorer.h"
#include "script/runtime/js_call.h"
#include "script/runtime/js_document_scope.h"
#include "script/runtime/js_engine.h"
#include "script/runtime/js_evaluate.h"
#include "script/runtime/js_interp.h"
#include "script/runtime/js_strings.h"
#include "script/runtime/script_host.h"

namespace {

constexpr char16_t kReceiveArguments[] = u"receiveArguments";
constexpr char16_t kAbort[] = u"abort";

// False when receiveArguments asked to stop the command.
bool PassArguments(CorvelDoc* command, Run* body, const CString& title, const CString* argumentText, int argc,
                   const JS::Value* argv, int& result) {
  // With nothing to pass or no function to receive it, the command simply goes on and result keeps
  // its value.
  if ((!argumentText && argc <= 0) || !JSDocDefinesFunction(command, kReceiveArguments)) return true;
  if (argumentText) {
    CString answer;
    // The text is pasted into source and evaluated: "1, 'a'" becomes receiveArguments(1, 'a').
    // Text that must stay data has to come as values through the branch below.
    result = JSEvaluateInDocument(body, command, CString(kReceiveArguments) + u"(" + *argumentText + u")\r\n",
                                  CString(), title, 0, kReceiveArguments, &answer, 0, true, true, true, true, 0, false);
    return answer != kAbort;
  }
  JSContext* cx = GetJSContext();
  if (!cx) return true;
  // Rooted because the call can run the garbage collector while the answer is held.
  JS::RootedValue answer(cx);
  result =
      JSCallFunctionInDocument(body, command, kReceiveArguments, argc, argv, &answer, true, true, true, true, 0, true);
  bool abort = false;
  // Only a string primitive can abort. If the comparison itself fails, abort stays false and the
  // pending exception is cleared, so it can't surface in the onLoad run that follows.
  if (answer.isString() && !JS_StringEqualsAscii(cx, answer.toString(), "abort", &abort)) JS_ClearPendingException(cx);
  return !abort;
}

// The BODY's onLoad handler. The evaluation shows its own error message, so a
// failure is not shown a second time here.
void RunOnLoad(CorvelDoc* command, Run* body, const CString& title, int& result) {
  CorvelDoc* watched = command;
  LazyPtrArray* watch = host::WatchedPointers(command);
  // The handler may bring about the end of its own document. The watch list holds the address of
  // this local pointer, so a cleared pointer afterwards means command must not be touched, and the
  // entry must be removed before the function returns.
  if (watch) watch->Add(&watched);
  const CString onLoad = command_document::OnLoadText(command);
  if (!onLoad.IsEmpty()) {
    CString resultText;
    result = JSEvaluateInDocument(body, command, onLoad, command_document::FileName(command), title, 0, u"onLoad",
                                  &resultText, 0, true, true, true, true, 0, false);
  }
  if (watched) {
    if (watch) watch->Remove(&watched);
    // Reached for an empty onLoad too. The close is deferred because RunJSCommand is still inside
    // its evaluation state here.
    DeferCommandDocumentClose(command);
  }
}

}  // namespace

int RunJSCommand(CorvelDoc* command, const CString* argumentText, int argc, const JS::Value* argv) {
  int result = kJSEvalNotAFunction;
  // An earlier run released the scope when it closed the document; without
  // it receiveArguments would seem undefined.
  CString scriptErrors;
  if (!EnsureDocumentJSScope(command, scriptErrors)) {
    if (!scriptErrors.IsEmpty()) host::MessageBox(scriptErrors, MB_ICONHAND);
    return result;
  }
  // Taken before any script runs, so that a busy cursor the program itself began earlier is not
  // ended below.
  const int busyCursors = GetScriptBusyCursorCount();
  JSFocusRestorer focus;
  focus.SaveFocus();
  if (IsDOMRequired(command)) focus.ActivateScriptDocument(false);
  // The whole command counts as one script run: its document is closed, and
  // the engine stopped with the last scope, only after it, and never under
  // a caller that still holds argument values.
  BeginJSEvaluationState(true, true, true, true, false);
  const CString title = command_document::Title(command);
  Run* body = host::BodyRun(command);
  const bool dialog = command_document::HasUIFile(command);
  // The order of the conditions matters: a dialog command whose UI document does not open never
  // gets its arguments, and an abort answer prevents both the dialog and onLoad.
  if ((!dialog || command_document::OpenUIDocument(command)) &&
      PassArguments(command, body, title, argumentText, argc, argv, result)) {
    if (dialog) {
      ShowCommandDialog(command_document::LastActiveFrame(), command, title);
    } else {
      RunOnLoad(command, body, title, result);
    }
  }
  EndJSEvaluationState();
  focus.RestoreFocus();
  if (GetScriptBusyCursorCount() > busyCursors) EndScriptBusyCursor();
  return result;
}

int RunJSCommandByName(const CString& name, int argc, const JS::Value* argv) {
  // The run's result code is dropped; a caller that needs it has to find the command and use
  // RunJSCommand.
  if (CorvelDoc* command = FindJSCommand(name)) RunJSCommand(command, nullptr, argc, argv);
  return 1;
}

int RunJSCommandWithOutsideArguments(const CString& name, const CStringArray& arguments) {
  CorvelDoc* command = FindJSCommand(name);
  CString scriptErrors;
  // The scope is needed already here, because the argument strings are made inside the command's
  // realm before RunJSCommand makes its own check.
  JSContext* cx = command && EnsureDocumentJSScope(command, scriptErrors) ? GetJSContext() : nullptr;
  if (!cx) return kJSEvalNotAFunction;
  JS::RootedObject scope(cx, GetDocumentScope(command));
  JSAutoRealm realm(cx, scope);
  // The vector roots the strings made so far while further ones are allocated, and then for the
  // whole run of the command.
  JS::RootedValueVector values(cx);
  for (INT_PTR i = 0; i < arguments.GetSize(); ++i) {
    JSString* text = JSNewStringFromCString(cx, arguments[i]);
    // One argument that can't be converted gives up the whole command, before any of its functions
    // has been called with a partial list.
    if (!text || !values.append(JS::StringValue(text))) {
      JS_ClearPendingException(cx);
      return kJSEvalFailed;
    }
  }
  return RunJSCommand(command, nullptr, static_cast<int>(values.length()), values.begin());
}
