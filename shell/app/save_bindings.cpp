// The script hooks of saving, undo and redo. The save hooks "_BeforeSave"
// and "_AfterSave" are program-wide: they are looked up in the engine's
// global object, where shared configuration scripts define functions, and
// run with the saved document as the current script document.
#include "engine/document/core/corvel_doc.h"
#include "engine/document/files/corvel_doc_save_services.h"
#include "platform/win/system/message_box.h"
#include "script/runtime/js_call.h"
#include "script/runtime/js_engine.h"
#include "script/runtime/js_error_log.h"
#include "script/runtime/js_evaluate.h"
#include "script/runtime/js_interp.h"
#include "script/runtime/script_host.h"
#include "shell/app/document_script_services.h"
#include "shell/app/script_bindings.h"

namespace {

bool GlobalFunctionExists(const char16_t* name) {
  JSContext* cx = CurrentJSContext();
  JSObject* globalObject = cx ? GetJSGlobalObject() : nullptr;
  if (!globalObject) return false;
  JS::RootedObject global(cx, globalObject);
  JSAutoRealm realm(cx, global);
  JS::RootedValue value(cx);
  if (!JS_GetUCProperty(cx, global, name, std::char_traits<char16_t>::length(name), &value)) {
    JS_ClearPendingException(cx);
    return false;
  }
  return value.isObject() && JS_ObjectIsFunction(&value.toObject());
}

// Keeps the document current for the duration of a hook.
class CurrentDocumentScope {
 public:
  explicit CurrentDocumentScope(CorvelDoc* document) : previous_(GetJSCurrentDocument()) {
    SetJSCurrentDocument(document);
  }
  ~CurrentDocumentScope() { SetJSCurrentDocument(previous_); }
  CurrentDocumentScope(const CurrentDocumentScope&) = delete;
  CurrentDocumentScope& operator=(const CurrentDocumentScope&) = delete;

 private:
  CorvelDoc* previous_;
};

void CallGlobalFunction(CorvelDoc* document, const char16_t* name) {
  if (!GlobalFunctionExists(name)) return;
  JSContext* cx = CurrentJSContext();
  CurrentDocumentScope current(document);
  JS::RootedObject global(cx, GetJSGlobalObject());
  bool called = false;
  ClearJSErrorLog();
  BeginJSEvaluationState(true, true, true, true, true);
  EnterJSEvaluation();
  {
    JSAutoRealm realm(cx, global);
    JS::RootedValue result(cx);
    called = JSCallFunctionName(cx, global, name, 0, nullptr, &result);
  }
  LeaveJSEvaluation();
  EndJSEvaluationState();
  if (called) return;
  CString message;
  FormatJSErrorText(document, name, message);
  if (!message.IsEmpty()) host::MessageBox(message, MB_ICONHAND);
}

// The script an undone or redone step carries runs in its document's scope.
void EvaluateAfterStep(CorvelDoc* document, const CString& script, Run* target) {
  CurrentDocumentScope current(document);
  JSEvaluateInDocument(target, document, script, CString(), CString(), 0, u"undo", nullptr, 0, true, false, true, true,
                       0, false);
}

}  // namespace

namespace script_bindings {

void BindSaving() {
  DocumentSaveServices& s = GetDocumentSaveServices();
  s.scriptsSuppressed = AreDocumentScriptsSuppressed;
  s.setScriptsSuppressed = SetDocumentScriptsSuppressed;
  s.scriptFunctionExists = GlobalFunctionExists;
  s.callScriptFunction = CallGlobalFunction;
  s.evaluateInDocument = EvaluateAfterStep;
}

}  // namespace script_bindings
