/*
 * Runs a script function in the scope that FindJSScope gives for a node and document. Calls by
 * name read the function from that scope, the call by value wraps the given function for it, and
 * both end in CallValueInScope, which opens the evaluation state, calls, reports an exception and
 * closes the state. The text variants first make script strings in the engine global's realm and
 * afterwards turn the value, or the error, into text. The record variant goes through the same
 * steps itself and leaves the value in the record.
 */
#include "script/runtime/js_call.h"

#include "script/runtime/js_classes.h"
#include "script/runtime/js_engine.h"
#include "script/runtime/js_error_log.h"
#include "script/runtime/js_evaluate.h"
#include "script/runtime/js_interp.h"
#include "script/runtime/js_strings.h"
#include "script/runtime/js_watchdog.h"

namespace {

// A count of zero or less, or a null argv, gives an empty list. The values are neither copied nor
// rooted here: fromMarkedLocation relies on the caller keeping them where the collector can see
// them.
JS::HandleValueArray Arguments(int argc, const JS::Value* argv) {
  return argc > 0 && argv ? JS::HandleValueArray::fromMarkedLocation(static_cast<size_t>(argc), argv)
                          : JS::HandleValueArray::empty();
}

// Calls the function with the scope as this, inside the evaluation state.
int CallValueInScope(JS::HandleObject scope, JS::HandleValue function, int argc, const JS::Value* argv,
                     JS::MutableHandleValue result, bool mayEdit, bool mayAlert, bool mayRunPopupActions,
                     bool mayOpenDocuments, bool pushLockState) {
  JSContext* cx = GetJSContext();
  ResetScriptLoopCounter();
  // Emptied before the call, so that errors left by an earlier one are not taken for this one's.
  ClearJSErrorLog();
  // The order here is edit, open documents, alert, popup actions, which differs from this
  // function's own parameters. All are bools, so the compiler does not notice a swap.
  BeginJSEvaluationState(mayEdit, mayOpenDocuments, mayAlert, mayRunPopupActions, pushLockState);
  // The scope may be a node's object, so the document is read from the global that object belongs
  // to.
  JSRunningDocumentScope running(GetJSWindowDocument(JS::GetNonCCWObjectGlobal(scope)));
  const bool ok = JS_CallFunctionValue(cx, scope, function, Arguments(argc, argv), result);
  // Reported while the evaluation state is still open; the end follows on success and failure
  // alike, so the begin above is matched.
  if (!ok) ReportPendingJSException(cx);
  EndJSEvaluationState();
  return ok ? kJSEvalDone : kJSEvalFailed;
}

int CallInScope(Run* node, CorvelDoc* document, const CString& functionName, int argc, const JS::Value* argv,
                JS::MutableHandleValue result, bool mayEdit, bool mayAlert, bool mayRunPopupActions,
                bool mayOpenDocuments, bool pushLockState) {
  result.setNull();
  JSContext* cx = GetJSContext();
  JSObject* scopeObject = cx ? FindJSScope(node, document) : nullptr;
  if (!scopeObject) return kJSEvalNoScope;
  // Rooted before the lookup below, which can allocate and so move or collect the object.
  JS::RootedObject scope(cx, scopeObject);
  JSAutoRealm realm(cx, scope);
  JS::RootedValue function(cx);
  // A read that throws counts as having no function: the exception is dropped, no evaluation state
  // is opened and the error log is not cleared.
  if (!JS_GetUCProperty(cx, scope, functionName.GetString(), functionName.GetLength(), &function)) {
    JS_ClearPendingException(cx);
    result.set(function);
    return kJSEvalNotAFunction;
  }
  // A name the scope lacks reads as undefined and ends here, with undefined as the result.
  if (!function.isObject() || !JS_ObjectIsFunction(&function.toObject())) {
    result.set(function);
    return kJSEvalNotAFunction;
  }
  return CallValueInScope(scope, function, argc, argv, result, mayEdit, mayAlert, mayRunPopupActions, mayOpenDocuments,
                          pushLockState);
}

// Calls with text arguments; the value is left in result.
int CallWithStrings(Run* node, CorvelDoc* document, const CString& functionName, int argc,
                    const char16_t* const* strings, JS::MutableHandleValue result, bool mayEdit, bool mayAlert,
                    bool mayRunPopupActions, bool mayOpenDocuments) {
  JSContext* cx = GetJSContext();
  JSObject* global = cx ? GetJSGlobalObject() : nullptr;
  if (!global) return kJSEvalNoScope;
  // Strings are made in a realm; every scope shares the global's compartment.
  JSAutoRealm realm(cx, global);
  // Has room for kMaxStringArguments values and the loop does not check argc, so callers must
  // refuse a larger count first. The slots are rooted because making one string can start a
  // collection while earlier ones are held.
  JS::RootedValueArray<kMaxStringArguments> args(cx);
  for (int i = 0; i < argc; ++i) {
    // A null entry arrives in the script as an empty string, not as null. The copy stops at the
    // terminating zero.
    JSString* str = JS_NewUCStringCopyZ(cx, strings[i] ? strings[i] : u"");
    if (!str) {
      JS_ClearPendingException(cx);
      return kJSEvalFailed;
    }
    args[i].setString(str);
  }
  return CallInScope(node, document, functionName, argc, args.begin(), result, mayEdit, mayAlert, mayRunPopupActions,
                     mayOpenDocuments, true);
}

// Appends nothing unless the value is an array with a positive length, so a plain string result is
// dropped. An element that gives no text is left out: three elements of which the second fails add
// two entries, and positions no longer match.
void AppendArrayTexts(JSContext* cx, JS::HandleValue value, CStringArray& out) {
  if (!value.isObject()) return;
  JS::RootedObject array(cx, &value.toObject());
  JSAutoRealm realm(cx, array);
  bool isArray = false;
  JS::RootedValue length(cx);
  if (!JS::IsArrayObject(cx, array, &isArray) || !isArray || !JS_GetProperty(cx, array, "length", &length) ||
      !length.isInt32() || length.toInt32() <= 0) {
    JS_ClearPendingException(cx);
    return;
  }
  JS::RootedValue element(cx);
  for (int32_t i = 0; i < length.toInt32(); ++i) {
    CString text;
    if (JS_GetElement(cx, array, static_cast<uint32_t>(i), &element) && JSValueToCString(cx, element, text)) {
      out.Add(text);
    } else {
      // Cleared so that the next element is not read with the old exception pending.
      JS_ClearPendingException(cx);
    }
  }
}

}  // namespace

int JSCallFunctionInDocument(Run* node, CorvelDoc* document, const CString& functionName, int argc,
                             const JS::Value* argv, JS::MutableHandleValue result, bool mayEdit, bool mayAlert,
                             bool mayRunPopupActions, bool mayOpenDocuments, int, bool pushLockState) {
  return CallInScope(node, document, functionName, argc, argv, result, mayEdit, mayAlert, mayRunPopupActions,
                     mayOpenDocuments, pushLockState);
}

int JSCallFunctionValueInDocument(CorvelDoc* document, JS::HandleValue function, int argc, const JS::Value* argv,
                                  JS::MutableHandleValue result, bool mayEdit, bool mayAlert, bool mayRunPopupActions,
                                  bool mayOpenDocuments) {
  result.setNull();
  JSContext* cx = GetJSContext();
  JSObject* scopeObject = cx ? FindJSScope(nullptr, document) : nullptr;
  if (!scopeObject) return kJSEvalNoScope;
  // The result stays null here, whereas a call by name hands back the value it read.
  if (!function.isObject() || !JS_ObjectIsFunction(&function.toObject())) return kJSEvalNotAFunction;
  JS::RootedObject scope(cx, scopeObject);
  JSAutoRealm realm(cx, scope);
  JS::RootedValue callee(cx, function);
  // The function may belong to another compartment; wrapping makes it usable in the realm just
  // entered.
  if (!JS_WrapValue(cx, &callee)) {
    JS_ClearPendingException(cx);
    return kJSEvalFailed;
  }
  return CallValueInScope(scope, callee, argc, argv, result, mayEdit, mayAlert, mayRunPopupActions, mayOpenDocuments,
                          true);
}

int JSCallFunctionWithStrings(Run* node, CorvelDoc* document, const CString& functionName, int argc,
                              const char16_t* const* strings, CString* resultText, bool mayEdit, bool mayAlert,
                              bool mayRunPopupActions, bool mayOpenDocuments, int, int) {
  // Refused before the string array is filled; resultText is left as it was.
  if (argc < 0 || argc > kMaxStringArguments) return kJSEvalFailed;
  int code;
  {
    JSContext* cx = GetJSContext();
    if (!cx) return kJSEvalNoScope;
    JS::RootedValue value(cx);
    code = CallWithStrings(node, document, functionName, argc, strings, &value, mayEdit, mayAlert, mayRunPopupActions,
                           mayOpenDocuments);
    if (code == kJSEvalFailed) {
      if (resultText) {
        FormatJSErrorText(document, functionName, *resultText);
      } else {
        // No one takes the message, so the log is emptied instead of keeping this call's errors.
        ClearJSErrorLog();
      }
    } else if (resultText) {
      // Stays empty for codes 2 and 3 and for an undefined value; a null value does go on to the
      // conversion.
      resultText->Empty();
      // A number or an object needs a realm to become text.
      JSObject* scopeObject = code == kJSEvalDone && !value.isUndefined() ? FindJSScope(node, document) : nullptr;
      if (scopeObject) {
        JS::RootedObject scope(cx, scopeObject);
        JSAutoRealm realm(cx, scope);
        // A failed conversion drops its exception and leaves the code at kJSEvalDone, since the
        // function itself did run.
        if (!JS_WrapValue(cx, &value) || !JSValueToCString(cx, value, *resultText)) JS_ClearPendingException(cx);
      }
    }
  }
  return code;
}

int JSCallFunctionReturningStrings(Run* node, CorvelDoc* document, const CString& functionName, int argc,
                                   const char16_t* const* strings, CStringArray& out, bool mayEdit, bool mayAlert,
                                   bool mayRunPopupActions, bool mayOpenDocuments, int) {
  if (argc < 0 || argc > kMaxStringArguments) return kJSEvalFailed;
  int code;
  {
    JSContext* cx = GetJSContext();
    if (!cx) return kJSEvalNoScope;
    JS::RootedValue value(cx);
    code = CallWithStrings(node, document, functionName, argc, strings, &value, mayEdit, mayAlert, mayRunPopupActions,
                           mayOpenDocuments);
    // Codes 2 and 3 add nothing to out, so only the returned code tells them from an empty array.
    // Entries already in out are kept.
    if (code == kJSEvalFailed) {
      CString message;
      FormatJSErrorText(document, functionName, message);
      out.Add(message);
    } else if (code == kJSEvalDone) {
      AppendArrayTexts(cx, value, out);
    }
  }
  return code;
}

int JSCallFunctionWithRecord(JSCallRecord& record) {
  int code = kJSEvalFailed;
  {
    JSContext* cx = GetJSContext();
    JSObject* scopeObject = cx ? FindJSScope(record.node, record.document) : nullptr;
    // Without a scope the record's result is not touched.
    if (!scopeObject) return kJSEvalFailed;
    JS::RootedObject scope(cx, scopeObject);
    JSAutoRealm realm(cx, scope);
    ResetScriptLoopCounter();
    ClearJSErrorLog();
    BeginJSEvaluationState(record.mayEdit, record.mayOpenDocuments, record.mayAlert, record.mayRunPopupActions, true);
    JSRunningDocumentScope running(GetJSWindowDocument(JS::GetNonCCWObjectGlobal(scope)));
    JS::RootedValue result(cx);
    // The engine looks the name up as part of the call, so a missing function raises an exception
    // and ends as code 1 instead of 2.
    const bool ok = JSCallFunctionName(cx, scope, record.functionName.GetString(), record.argc, record.argv, &result);
    if (!ok) ReportPendingJSException(cx);
    // Stored in the record because the local root ends with this block.
    record.result.Set(result);
    EndJSEvaluationState();
    code = ok ? kJSEvalDone : kJSEvalFailed;
  }
  return code;
}

// The caller must have entered the realm of obj. A failure leaves the exception pending for the
// caller to report or clear.
bool JSCallFunctionName(JSContext* cx, JS::HandleObject obj, const char16_t* functionName, int argc,
                        const JS::Value* argv, JS::MutableHandleValue result) {
  const std::string name = JSNameToUtf8(functionName);
  return JS_CallFunctionName(cx, obj, name.c_str(), Arguments(argc, argv), result);
}
