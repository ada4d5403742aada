// Calling script functions by name in a document's scope or on a node's
// object, with script values, with texts, or from a command dialog's record.
#pragma once

#include "platform/base/collections/afxcoll.h"
#include "platform/base/strings/cstring.h"
#include "script/runtime/js_api.h"
#include "script/runtime/js_roots.h"

class CorvelDoc;
struct Run;

// Result codes as JSEvaluateInDocument's: 0 ran, 1 failed, 2 no function of
// that name, 3 no scope. The result receives the function's value (for 2 the
// value the name read gave, for 3 null). Errors stay in the error log.
int JSCallFunctionInDocument(Run* node, CorvelDoc* document, const CString& functionName, int argc,
                             const JS::Value* argv, JS::MutableHandleValue result, bool mayEdit, bool mayAlert,
                             bool mayRunPopupActions, bool mayOpenDocuments, int reserved, bool pushLockState);

// As above with the function itself instead of its name (2: the value is
// not a function).
int JSCallFunctionValueInDocument(CorvelDoc* document, JS::HandleValue function, int argc, const JS::Value* argv,
                                  JS::MutableHandleValue result, bool mayEdit, bool mayAlert, bool mayRunPopupActions,
                                  bool mayOpenDocuments);

constexpr int kMaxStringArguments = 10;

// Up to 10 text arguments; the result as text, or the error message when the
// function failed. More arguments are refused with result 1.
int JSCallFunctionWithStrings(Run* node, CorvelDoc* document, const CString& functionName, int argc,
                              const char16_t* const* strings, CString* resultText, bool mayEdit, bool mayAlert,
                              bool mayRunPopupActions, bool mayOpenDocuments, int reserved1, int reserved2);
// As above; an array result is appended element by element as texts, a
// failure appends the error message.
int JSCallFunctionReturningStrings(Run* node, CorvelDoc* document, const CString& functionName, int argc,
                                   const char16_t* const* strings, CStringArray& out, bool mayEdit, bool mayAlert,
                                   bool mayRunPopupActions, bool mayOpenDocuments, int reserved);

// The call record of the command dialogs.
struct JSCallRecord {
  Run* node = nullptr;
  CorvelDoc* document = nullptr;
  CString functionName;
  int argc = 0;
  const JS::Value* argv = nullptr;
  bool mayEdit = false;
  bool mayAlert = false;
  bool mayRunPopupActions = false;
  bool mayOpenDocuments = false;
  JSRootedValue result;
};
// 0 when the function ran, 1 when it failed (a missing function included).
int JSCallFunctionWithRecord(JSCallRecord& record);

bool JSCallFunctionName(JSContext* cx, JS::HandleObject obj, const char16_t* functionName, int argc,
                        const JS::Value* argv, JS::MutableHandleValue result);
