/*
 * Script functions of the application object that act on a page's file, source, encoding and
 * template. Each row of the table at the end binds a script name to a native, which reads its
 * arguments, finds the page from an object argument or as the current document, and hands the work
 * to the page, the application object or a neighbour slot. A native that returns false stops the
 * script; one that returns true has set the value the script sees. Slots are filled from outside,
 * so the natives test them before calling.
 */
#include "script/api/application/document_file_natives.h"

#include <vector>

#include "engine/document/core/corvel_doc.h"
#include "engine/document/core/suspended_edits.h"
#include "engine/document/files/doc_revert.h"
#include "foundation/encodings/encoding_table.h"
#include "foundation/files/file_times.h"
#include "foundation/neighbours/empty_slot.h"
#include "foundation/neighbours/role_limits.h"
#include "foundation/strings/string_tables.h"
#include "platform/afx/view.h"
#include "script/api/application/application_commands.h"
#include "script/api/application/application_neighbours.h"
#include "script/api/commands/command_call.h"
#include "script/api/routines/page_windows.h"
#include "script/api/scanner/scan_parser_context.h"
#include "script/nodes/js_node_objects.h"
#include "script/nodes/js_view_lookups.h"
#include "script/runtime/js_interp.h"
#include "script/runtime/js_native_guard.h"
#include "script/runtime/js_parse_args.h"
#include "script/runtime/js_report.h"
#include "script/runtime/js_strings.h"
#include "script/runtime/script_host.h"
#include "script/runtime/script_messages.h"
#include "shell/app/corvel_app.h"

namespace {

constexpr UINT kSaveAllCommandId = 30249;

// Null has two meanings: the arguments did not parse, which leaves an exception pending, or the
// object belongs to no document. Callers must test for the exception right after the call to tell
// them apart.
CorvelDoc* DocumentOfObjectArgument(JSContext* cx, const JS::CallArgs& args, const char* name) {
  JS::RootedObject object(cx);
  if (!ParseJSArgs(cx, args.length(), args.array(), name, u"%O", &object)) return nullptr;
  return object ? GetJSObjectDocument(object) : nullptr;
}

bool CanRevertDocument(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CorvelDoc* page = DocumentOfObjectArgument(cx, args, "canRevertDocument");
  if (JS_IsExceptionPending(cx)) return false;
  // An object without a document is answered with false, not an error.
  args.rval().setBoolean(page && page->CanRevert());
  return true;
}

bool RevertDocument(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  CorvelDoc* page = DocumentOfObjectArgument(cx, args, "revertDocument");
  if (JS_IsExceptionPending(cx)) return false;
  // An object that belongs to no document leaves nothing to revert, and the script goes on.
  if (!page) return true;
  JSDocChangeScope change;
  RevertToSaved(*page);
  return true;
}

// An encoding the program does not know would leave the page unwritable:
// it is refused and the page keeps its own.
bool SetPageEncoding(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  int codePage = 0;
  if (!ParseJSArgs(cx, argc, args.array(), "setPageEncoding", u"%d", &codePage)) return false;
  CorvelDoc* page = GetJSCurrentDocument();
  // Both tests come before any change, so a refused code page leaves the page unmodified.
  if (!page || !GetEncodingTable().GetEncoding(codePage)) {
    args.rval().setBoolean(false);
    return true;
  }
  JSDocChangeScope change;
  page->ChangeEncoding(codePage, TRUE, FALSE);
  // The saved file still has the old encoding, so the page counts as changed even if its text is
  // the same.
  page->SetModifiedFlag(TRUE);
  ShowPageInNewEncoding(page);
  args.rval().setBoolean(true);
  return true;
}

// True, after telling the user, when the file is over the role's limit
// for files a page depends on; a file of no size is one the role blocks.
bool IsGreaterThanMaxDependentFileSize(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CString path;
  if (argc > 0 && !JSValueToCString(cx, args[0], path)) {
    // The failed conversion is dropped and the path counts as empty. The exception has to be
    // cleared because this native goes on to return true, which tells the engine that nothing was
    // thrown.
    JS_ClearPendingException(cx);
    path.Empty();
  }
  int limit = 0;
  if (IsWithinRoleDependentFileSizeLimit(path, limit)) {
    args.rval().setBoolean(false);
    return true;
  }
  CString text;
  if (GetFileSizeOfURL(path) == 0)
    GetLocalizedString(text, u"workspace/link dep file/file blocked");
  else
    text = RoleDependentFileTooBigText(path);
  host::MessageBox(text, MB_OK | MB_ICONEXCLAMATION);
  args.rval().setBoolean(true);
  return true;
}

// Three outcomes reach the script: true when the scan ran to the end, false when a callback
// stopped it, and an error when it failed. The handler is rooted because callbacks can run the
// collector during the scan.
bool ScanSourceString(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CString text;
  JS::RootedObject handler(cx);
  if (!ParseJSArgs(cx, argc, args.array(), "scanSourceString", u"%S %O", &text, &handler)) return false;
  CString errorText;
  const ScanStatus status = ScanSourceText(cx, text, handler, errorText);
  // The callbacks may have left many short-lived objects, so the collector gets a chance to run
  // here.
  JS_MaybeGC(cx);
  if (status == kScanFailed) {
    // An exception already pending, such as one thrown by a callback, is kept; the scanner's own
    // text is reported only when there is none.
    if (!JS_IsExceptionPending(cx)) JSReportErrorFormat(cx, CString(u"scanSourceString: %s"), errorText.GetString());
    return false;
  }
  args.rval().setBoolean(status == kScanContinue);
  return true;
}

// Makes one native for each yes-or-no member of CorvelApp, chosen at compile time, so a table row
// needs no function of its own. Without an application object the answer is false.
template <BOOL (CorvelApp::*Answer)()>
bool AskApplication(JSContext*, unsigned argc, JS::Value* vp) {
  CorvelApp* app = GetCorvelApp();
  JS::CallArgsFromVp(argc, vp).rval().setBoolean(app && (app->*Answer)());
  return true;
}

bool CanSaveAll(JSContext*, unsigned argc, JS::Value* vp) {
  // Asks for the state of the main window's command, so the script gets the same answer as the
  // command itself.
  JS::CallArgsFromVp(argc, vp).rval().setBoolean(IsMainWindowCommandEnabled(kSaveAllCommandId));
  return true;
}

bool ExportCSS(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgsFromVp(argc, vp).rval().setUndefined();
  if (CorvelApp* app = GetCorvelApp()) app->ExportCSS();
  return true;
}

bool ImportXMLIntoTemplate(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CString path;
  // The star marks an argument the script may leave out; path then stays empty.
  if (!ParseJSArgs(cx, argc, args.array(), "importXMLIntoTemplate", u"%*S", &path)) return false;
  CorvelApp* app = GetCorvelApp();
  args.rval().setBoolean(app && app->ImportXMLIntoTemplate(path) != 0);
  return true;
}

bool CanSaveDocumentAsTemplate(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  // Called only to check the argument. The page found is not used, because the slot takes no page
  // and answers by itself.
  DocumentOfObjectArgument(cx, args, "canSaveDocumentAsTemplate");
  if (JS_IsExceptionPending(cx)) return false;
  const auto can = GetApplicationNeighbours().canSaveAsTemplate;
  // An empty slot is noted and answered with false. The question does not stop a script, while
  // saving through an empty slot does.
  if (!can) NoteEmptySlot("ApplicationNeighbours.canSaveAsTemplate");
  args.rval().setBoolean(can && can());
  return true;
}

bool SaveDocumentAsTemplate(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  JS::RootedObject object(cx);
  CString templateName;
  if (!ParseJSArgs(cx, argc, args.array(), "saveDocumentAsTemplate", u"%O %*S", &object, &templateName)) return false;
  CorvelDoc* page = object ? GetJSObjectDocument(object) : nullptr;
  if (!page) return false;
  const auto save = GetApplicationNeighbours().saveAsTemplate;
  if (!save) return ReportEmptySlot(cx, "ApplicationNeighbours.saveAsTemplate", "saveDocumentAsTemplate");
  JSDocChangeScope change;
  // Declared after the change scope, so it is destroyed first: the suspension ends while the
  // change scope is still open. Swapping the two lines would reverse that.
  const SuspendedEdits savedOutsideTheScriptsEdit(page);
  save(page, templateName);
  return true;
}

// Both names are one native; an empty path asks the user for one.
bool ExportEditableRegionsAsXML(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CString path;
  if (!ParseJSArgs(cx, argc, args.array(), "exportEditableRegionsAsXML", u"%*S", &path)) return false;
  CorvelDoc* page = GetJSCurrentDocument();
  CView* view = page ? FindFirstDocOfKind(page, false) : nullptr;
  const auto exportRegions = GetApplicationNeighbours().exportEditableRegionsAsXML;
  // The slot matters only when there is a view to export from. A page without a view, or no page
  // at all, gets true without the slot being touched.
  if (view && !exportRegions) {
    return ReportEmptySlot(cx, "ApplicationNeighbours.exportEditableRegionsAsXML", "exportEditableRegionsAsXML");
  }
  if (view) exportRegions(view, path);
  args.rval().setBoolean(true);
  return true;
}

bool EditLockedRegions(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  if (argc != 1) {
    JSReportErrorFormat(cx, kMsgWrongArgumentCount, u"editLockedRegions");
    return false;
  }
  // Only a real boolean is taken. A text such as 'yes' is refused instead of being converted to
  // true, so a mistaken argument cannot unlock regions.
  if (!args[0].isBoolean()) {
    JSReportErrorFormat(cx, kMsgWrongArgumentType, u"editLockedRegions", 1);
    return false;
  }
  CorvelDoc* page = GetJSCurrentDocument();
  const auto setEditable = GetApplicationNeighbours().setLockedRegionsEditable;
  // Without a current page there is nothing to change, so an empty slot is no error then.
  if (page && !setEditable) {
    return ReportEmptySlot(cx, "ApplicationNeighbours.setLockedRegionsEditable", "editLockedRegions");
  }
  if (page) setEditable(page, args[0].toBoolean());
  return true;
}

// The number after each native is the length the script function shows, not a check: the engine
// calls the native with any number of arguments, and each one must handle missing ones itself. A
// native that reads its arguments reports errors under the name written in its body, so
// exportTemplateDataAsXML reports as exportEditableRegionsAsXML.
constexpr JSFunctionSpec kDocumentFileFunctions[] = {
    JS_GUARDED_FN("canSaveDocumentAsTemplate", CanSaveDocumentAsTemplate, 1, 0),
    JS_GUARDED_FN("saveDocumentAsTemplate", SaveDocumentAsTemplate, 2, 0),
    JS_GUARDED_FN("exportEditableRegionsAsXML", ExportEditableRegionsAsXML, 1, 0),
    JS_GUARDED_FN("exportTemplateDataAsXML", ExportEditableRegionsAsXML, 1, 0),
    JS_GUARDED_FN("editLockedRegions", EditLockedRegions, 1, 0),
    JS_GUARDED_FN("canOpenInFrame", AskApplication<&CorvelApp::CanOpenInFrame>, 0, 0),
    JS_GUARDED_FN("canExportCSS", AskApplication<&CorvelApp::CanExportCSS>, 0, 0),
    JS_GUARDED_FN("canSaveAll", CanSaveAll, 0, 0),
    JS_GUARDED_FN("exportCSS", ExportCSS, 0, 0),
    JS_GUARDED_FN("importXMLIntoTemplate", ImportXMLIntoTemplate, 1, 0),
    JS_GUARDED_FN("canRevertDocument", CanRevertDocument, 1, 0),
    JS_GUARDED_FN("revertDocument", RevertDocument, 1, 0),
    JS_GUARDED_FN("setPageEncoding", SetPageEncoding, 1, 0),
    JS_GUARDED_FN("isGreaterThanMaxDependentFileSize", IsGreaterThanMaxDependentFileSize, 1, 0),
    JS_GUARDED_FN("scanSourceString", ScanSourceString, 2, 0),
};

}  // namespace

// The span points at a constant table with static storage, so callers may keep it.
std::span<const JSFunctionSpec> ApplicationDocumentFileFunctions() { return kDocumentFileFunctions; }
