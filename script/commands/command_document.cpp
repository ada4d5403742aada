/*
 * Answers questions about a command document through replaceable service slots, and runs the two
 * steps that need script: asking isDOMRequired and bracketing a modal dialog. Each wrapper tests
 * its document and its slot before the call, so an empty slot yields a neutral answer instead of a
 * null call. The services are read again on each call, so a slot installed later takes effect at
 * once.
 */
#include "script/commands/command_document.h"

#include "foundation/neighbours/empty_slot.h"
#include "script/runtime/js_call.h"
#include "script/runtime/js_document_scope.h"
#include "script/runtime/js_evaluate.h"
#include "script/runtime/js_interp.h"
#include "script/runtime/script_host.h"

namespace {

const CommandDocumentServices& S() { return GetCommandDocumentServices(); }

CorvelDoc* g_showingDialog = nullptr;

}  // namespace

// Never destroyed: documents may be closed from static destructors at exit.
CommandDocumentServices& GetCommandDocumentServices() {
  static auto* services = new CommandDocumentServices;
  return *services;
}

namespace command_document {

CString Name(CorvelDoc* doc) {
  if (!doc) return CString();
  return S().name ? S().name(doc) : CommandNameOfPath(host::PathName(doc));
}

CString FileName(CorvelDoc* doc) {
  if (!doc) return CString();
  return S().fileName ? S().fileName(doc) : host::PathName(doc);
}

CString Title(CorvelDoc* doc) { return doc && S().title ? S().title(doc) : CString(); }
CString OnLoadText(CorvelDoc* doc) { return doc && S().onLoadText ? S().onLoadText(doc) : CString(); }
bool HasUIFile(CorvelDoc* doc) { return doc && S().hasUIFile && S().hasUIFile(doc); }
bool OpenUIDocument(CorvelDoc* doc) { return doc && S().openUIDocument && S().openUIDocument(doc); }
CFrameWnd* LastActiveFrame() { return S().lastActiveFrame ? S().lastActiveFrame() : nullptr; }

}  // namespace command_document

CString CommandNameOfPath(const CString& path) {
  // Without a backslash ReverseFind gives -1, so Mid starts at 0 and keeps the whole text.
  CString name = path.Mid(path.ReverseFind(u'\\') + 1);
  const int dot = name.ReverseFind(u'.');
  if (dot >= 0) name = name.Left(dot);
  name.MakeLower();
  return name;
}

bool IsDOMRequired(CorvelDoc* command) {
  if (!JSDocDefinesFunction(command, u"isDOMRequired")) return true;
  CString answer;
  // A call that does not end in kJSEvalDone gives false, like any answer other than exactly
  // "true".
  return JSCallFunctionWithStrings(host::BodyRun(command), command, u"isDOMRequired", 0, nullptr, &answer, false, false,
                                   false, false, 0, 0) == kJSEvalDone &&
         answer == u"true";
}

void ShowCommandDialog(CFrameWnd* owner, CorvelDoc* command, const CString& title) {
  // Kept so that dialogs can nest: if A's dialog opens B's, the pointer goes from A to B, back to
  // A, then to null.
  CorvelDoc* const previous = g_showingDialog;
  g_showingDialog = command;
  EnterJSEvaluation();
  if (S().runDialog) {
    S().runDialog(owner, command, title);
  } else {
    NoteEmptySlot("CommandDocumentServices.runDialog");
  }
  LeaveJSEvaluation();
  g_showingDialog = previous;
  // Comes after LeaveJSEvaluation, so this dialog's own bracket no longer counts as running script
  // when the close is requested.
  DeferCommandDocumentClose(command);
}

CorvelDoc* GetShowingCommandDialog() { return g_showingDialog; }
