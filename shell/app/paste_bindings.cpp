// What a paste or drop of page content asks of the script layer.
#include "engine/edit/paste_services.h"
#include "script/js_interp.h"
#include "shell/app/script_bindings.h"

namespace {

CorvelDoc* MakeScriptCurrentDocument(CorvelDoc* doc) {
  CorvelDoc* previous = GetJSCurrentDocument();
  SetJSCurrentDocument(doc);
  return previous;
}

}  // namespace

namespace script_bindings {

void BindPasting() { GetPasteServices().makeScriptCurrentDocument = &MakeScriptCurrentDocument; }

void UnbindPasting() { GetPasteServices().makeScriptCurrentDocument = nullptr; }

}  // namespace script_bindings
