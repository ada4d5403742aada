// The command documents as the command map and the command runner see them.
#include "engine/document/core/corvel_doc.h"
#include "extensions-ui/js_mfc_doc.h"
#include "script/commands/command_document.h"
#include "shell/app/script_bindings.h"

namespace script_bindings {

void BindCommandDocuments() {
  CommandDocumentServices& c = GetCommandDocumentServices();
  // A page document asked for these answers as a command would: the
  // script layer only asks command documents.
  c.name = [](CorvelDoc* d) {
    JSMfcDoc* command = AsJSMfcDoc(d);
    return command ? command->GetName() : CommandNameOfPath(d->GetPathName());
  };
  c.fileName = [](CorvelDoc* d) { return CString(d->GetPathName()); };
  c.title = [](CorvelDoc* d) {
    JSMfcDoc* command = AsJSMfcDoc(d);
    return command ? command->GetTitleText() : CString(d->GetTitle());
  };
  c.onLoadText = [](CorvelDoc* d) {
    JSMfcDoc* command = AsJSMfcDoc(d);
    return command ? command->GetOnLoadText() : CString();
  };
  c.hasUIFile = [](CorvelDoc* d) {
    JSMfcDoc* command = AsJSMfcDoc(d);
    return command && command->HasUIFile();
  };
  c.openUIDocument = [](CorvelDoc* d) {
    JSMfcDoc* command = AsJSMfcDoc(d);
    return command && command->OpenUIDocument();
  };
  // The dialog of a command with a FORM is the form dialogs' (runDialog,
  // bound where the program is put together).
}

}  // namespace script_bindings
