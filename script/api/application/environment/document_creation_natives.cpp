/*
 * Makes new documents for scripts: of a named or the default type, as XHTML, through the
 * new-document dialog or from a template. createDocument and createXHTMLDocument only settle the
 * type and then share CreateNewDocument, which checks the permission, reads the flag, has the
 * document opened and converts it if asked. The natives do not receive the new document from the
 * code that opens it; they answer with the document that is current afterwards. An attempt that
 * yields nothing through the dialog or a template leaves the result undefined.
 */
#include "script/api/application/environment/document_creation_natives.h"

#include <algorithm>

#include "engine/document/core/cz_corvel_doc.h"
#include "engine/model/documents/blank_document_profile.h"
#include "engine/model/documents/document_types.h"
#include "engine/view/frame/corvel_frame.h"
#include "foundation/desktop/modal_state.h"
#include "foundation/files/file_url_paths.h"
#include "script/api/application/application_commands.h"
#include "script/api/application/application_documents.h"
#include "script/api/application/application_neighbours.h"
#include "script/api/commands/command_call.h"
#include "script/api/commands/command_neighbours.h"
#include "script/runtime/js_interp.h"
#include "script/runtime/js_native_guard.h"
#include "script/runtime/js_parse_args.h"
#include "script/runtime/js_report.h"
#include "script/runtime/js_strings.h"
#include "script/runtime/script_messages.h"
#include "shell/app/corvel_app.h"

namespace {

// The application's busy state for as long as a document is being made.
class BusyApplication {
 public:
  BusyApplication() { SetAppBusy(true); }
  ~BusyApplication() { SetAppBusy(false); }
  // A copy would end the busy state a second time, possibly while the first object still needs it.
  BusyApplication(const BusyApplication&) = delete;
  BusyApplication& operator=(const BusyApplication&) = delete;
};

// A document type named in any case.
BlankDocumentProfile* DocumentTypeNamed(const CString& name) {
  // Null means an unknown name, which createDocument answers with the default type.
  for (BlankDocumentProfile* type : GetDocumentTypes()) {
    if (type->id.CompareNoCase(name) == 0) return type;
  }
  return nullptr;
}

bool MayMakeDocuments(JSContext* cx) {
  if (JSMayOpenDocuments()) return true;
  JSReportErrorFormat(cx, kMsgMayNotOpenDocuments);
  return false;
}

void RunFrameworkNew() {
  CorvelApp* app = GetCorvelApp();
  if (!app) return;
  const auto leave = GetApplicationNeighbours().panelsLeaveDocument;
  // The panels have to let go of the active document before OnFileNew puts another in its place.
  if (CDocument* active = app->GetActiveDocument(TRUE); active && leave) leave(active);
  app->OnFileNew();
}

void ConvertActiveToXHTML() {
  CorvelApp* app = GetCorvelApp();
  CorvelDoc* page = app ? app->GetActiveDocument(TRUE) : nullptr;
  if (!page || page->IsXHTML()) return;
  // HoldHistory and ReleaseHistory must stay paired around the conversion. The modified flag is
  // cleared last, so that the conversion does not leave a new document marked as changed.
  page->HoldHistory();
  page->ConvertToXHTML(true, true, nullptr, nullptr, nullptr, nullptr, nullptr);
  page->ReleaseHistory();
  page->SetModifiedFlag(FALSE);
}

bool CreateDocument(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  BlankDocumentProfile* type = nullptr;
  // A type name counts only with exactly two arguments: createDocument(false, 'XSLT', 3) gets the
  // default type. A name that cannot be converted does so too, and its exception is cleared so
  // that it does not surface later.
  if (args.length() == 2) {
    CString name;
    if (JSValueToCString(cx, args[1], name)) type = DocumentTypeNamed(name);
    JS_ClearPendingException(cx);
  }
  if (!type) {
    auto* frame = dynamic_cast<CorvelFrame*>(ActiveFrameTarget());
    const auto showsHead = GetCommandNeighbours().showsHeadView;
    const auto leaveHead = GetApplicationNeighbours().leaveHeadView;
    // Only the way to the default type leaves the head view; a known type name skips this. Either
    // slot may be empty, and then the view stays.
    if (frame && showsHead && showsHead(frame) && leaveHead) leaveHead(frame);
    type = GetDefaultDocumentType();
  }
  // Passes on at most the first argument, since CreateNewDocument parses a single flag: two
  // arguments become 1, none stays 0.
  return CreateNewDocument(cx, type ? type->id : CString(), false, std::min(argc, 1u), args.array(), args.rval());
}

bool CreateXHTMLDocument(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  BlankDocumentProfile* type = GetDefaultDocumentType();
  return CreateNewDocument(cx, type ? type->id : CString(), true, argc, args.array(), args.rval());
}

bool NewDocument(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  if (!MayMakeDocuments(cx)) return false;
  bool flag = false;
  if (!ParseJSArgs(cx, argc, args.array(), "newDocument", u"%*B", &flag)) return false;
  const auto run = GetApplicationNeighbours().runNewDocumentDialog;
  if (!run) return ReportEmptySlot(cx, "ApplicationNeighbours.runNewDocumentDialog", "newDocument");
  // A dialog that made nothing is no error: the script gets undefined, set above.
  if (!run(flag)) return true;
  return CurrentDocumentValue(cx, args.rval());
}

bool NewFromTemplate(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  CString address;
  // Stays true when the script leaves the second argument out.
  bool flag = true;
  if (!ParseJSArgs(cx, argc, args.array(), "newFromTemplate", u"%*S%*B", &address, &flag)) return false;
  CString path;
  if (!address.IsEmpty()) URLToPath(address.GetString(), path);
  CorvelApp* app = GetCorvelApp();
  if (!app || !app->NewFromTemplate(path, flag ? 1 : 0)) return true;
  return CurrentDocumentValue(cx, args.rval());
}

constexpr JSFunctionSpec kDocumentCreationFunctions[] = {
    JS_GUARDED_FN("createDocument", CreateDocument, 2, 0),
    JS_GUARDED_FN("createXHTMLDocument", CreateXHTMLDocument, 1, 0),
    JS_GUARDED_FN("newDocument", NewDocument, 1, 0),
    JS_GUARDED_FN("newFromTemplate", NewFromTemplate, 2, 0),
};

}  // namespace

std::span<const JSFunctionSpec> ApplicationDocumentCreationFunctions() { return kDocumentCreationFunctions; }

bool CreateNewDocument(JSContext* cx, const CString& documentType, bool xhtml, unsigned argc, JS::Value* argv,
                       JS::MutableHandleValue result) {
  result.setUndefined();
  if (!MayMakeDocuments(cx)) return false;
  bool frameworkNew = false;
  if (!ParseJSArgs(cx, argc, argv, "createDocument", u"%*B", &frameworkNew)) return false;
  {
    // The inner block ends both scopes before the current document is read for the result. They
    // end in reverse order, the busy state first and the document change after it.
    JSDocChangeScope change;
    BusyApplication busy;
    // With this flag the document type is ignored, as OnFileNew is not told of it.
    if (frameworkNew) {
      RunFrameworkNew();
    } else if (const auto open = GetApplicationNeighbours().openNewDocument) {
      open(documentType);
    }
    // Works on whichever document is active by now, so it has to follow the opening.
    if (xhtml) ConvertActiveToXHTML();
  }
  return CurrentDocumentValue(cx, result);
}
