// Running script text from the program: in a document's scope or with a
// node's object as scope, inside the evaluation state (permissions, nesting,
// lock states, deferred actions), with the result converted to text and the
// collected errors turned into a message.
#pragma once

#include "platform/base/strings/cstring.h"
#include "script/runtime/js_api.h"

class CorvelDoc;
struct Run;

// Result codes of the evaluation and call operations.
enum JSEvalResult { kJSEvalDone = 0, kJSEvalFailed = 1, kJSEvalNotAFunction = 2, kJSEvalNoScope = 3 };

// The scope for a node and a document: the node's object, unless the node is
// missing or is the BODY element, then the document's scope (made on first
// use). Null when there is none.
JSObject* FindJSScope(Run* node, CorvelDoc* document);

// mode 1 brackets the run with the document's edit groups instead of one
// recorded edit; recordEdit asks for the run to become one undoable edit.
int JSEvaluateInDocument(Run* node, CorvelDoc* document, const CString& script, const CString& fileName,
                         const CString& undoLabel, int lineNumber, const CString& errorName, CString* resultText,
                         int mode, bool mayEdit, bool mayOpenDocuments, bool mayAlert, bool mayRunPopupActions,
                         int reserved, bool recordEdit);

// The bare evaluation: 0 on success, 1 on failure.
int EvaluateScriptText(CString* resultText, JS::HandleObject scope, const CString& script, const CString& fileName,
                       int lineNumber, const CString& errorName);

// Compiles without running. With an out script the compiled script is handed
// back (the caller roots it); without, the text is only checked. False on a
// compile error, which is in the error log.
bool CompileScriptText(int length, JS::HandleObject scope, const char16_t* script, const CString& fileName,
                       int lineNumber, JS::MutableHandle<JSScript*> out);
bool CompileScriptText(int length, JS::HandleObject scope, const char16_t* script, const CString& fileName,
                       int lineNumber);

bool JSEvaluateUCWithFileName(JSContext* cx, JS::HandleObject scope, const char16_t* text, int length,
                              const char16_t* fileName, int line, JS::MutableHandleValue result);
bool JSCompileUCWithFileName(JSContext* cx, JS::HandleObject scope, const char16_t* text, int length,
                             const char16_t* fileName, int line, JS::MutableHandle<JSScript*> out);
// Runs a compiled script in its scope.
bool JSExecuteScript(JSContext* cx, JS::HandleObject scope, JS::HandleScript script, JS::MutableHandleValue result);

// The header of numbered text 3041, 3042 or 3043 with (error name, document
// path), followed by the error log, which is then cleared. Without a document
// the text is empty.
void FormatJSErrorText(CorvelDoc* document, const CString& errorName, CString& out);

// Menu and toolbar conditions, cached while the application's caching is on.
CString EvaluateCachedInDocument(const CString& script, const CString& errorName, CorvelDoc* document, int* resultCode);
void ClearEvaluationCache();
// Turning caching on empties the cache.
void SetEvaluationCaching(bool on);
bool IsEvaluationCaching();
