// What a paste or drop of page content asks of the script layer: the
// configuration's clean-up command for foreign HTML, and the current
// document while dropped content goes in.
#include "engine/document/core/corvel_doc.h"
#include "engine/edit/paste/paste_services.h"
#include "platform/win/input/cursor.h"
#include "script/commands/command_map.h"
#include "script/commands/run_js_command.h"
#include "script/runtime/js_api.h"
#include "script/runtime/js_document_scope.h"
#include "script/runtime/js_engine.h"
#include "script/runtime/js_interp.h"
#include "shell/app/script_bindings.h"

namespace {

constexpr const char16_t* kPasteManagerCommand = u"PasteManager";
// The clean-up command's answer that lets the paste go on.
constexpr int kPasteGoesOn = 6;

// The command gets the paste mode, the temporary page's "document" object
// and a one-element array whose element 0 (6 to begin with) is its answer.
int RunPasteManager(CorvelDoc* temporary, int mode) {
  if (!FindJSCommand(kPasteManagerCommand)) return kPasteGoesOn;
  CString errors;
  if (EnsureDocumentJSScope(temporary, errors) != 1) return kPasteGoesOn;
  // A clean-up of a long page takes a while.
  const HCURSOR previousCursor = SetCursor(LoadCursor(nullptr, IDC_WAIT));
  int answer = kPasteGoesOn;
  {
    JSContext* cx = GetJSContext();
    JS::RootedObject scope(cx, GetDocumentScope(temporary));
    JSAutoRealm realm(cx, scope);
    JS::RootedObject reply(cx, JS::NewArrayObject(cx, 1));
    JS::RootedValueArray<3> args(cx);
    if (reply && JS_GetProperty(cx, scope, "document", args[1]) && JS_SetElement(cx, reply, 0, kPasteGoesOn)) {
      args[0].setInt32(mode);
      args[2].setObject(*reply);
      RunJSCommandByName(kPasteManagerCommand, 3, args.begin());
      JS::RootedValue value(cx);
      int32_t number = 0;
      if (JS_GetElement(cx, reply, 0, &value) && value.isNumber() && JS::ToInt32(cx, value, &number)) answer = number;
    }
    JS_ClearPendingException(cx);
  }
  // The temporary page goes when the paste is prepared; its script objects
  // go first.
  ReleaseDocumentJSObjects(temporary);
  SetCursor(previousCursor);
  return answer;
}

CorvelDoc* MakeScriptCurrentDocument(CorvelDoc* doc) {
  CorvelDoc* previous = GetJSCurrentDocument();
  SetJSCurrentDocument(doc);
  return previous;
}

}  // namespace

namespace script_bindings {

void BindPasting() {
  PasteServices& services = GetPasteServices();
  services.runPasteManager = &RunPasteManager;
  services.makeScriptCurrentDocument = &MakeScriptCurrentDocument;
}

void UnbindPasting() {
  PasteServices& services = GetPasteServices();
  services.runPasteManager = nullptr;
  services.makeScriptCurrentDocument = nullptr;
}

}  // namespace script_bindings
