/*
 * Finds places on disk for scripts and hands them over as text through SetTextResult. The
 * configuration folder, the document's file and the temporary folder pass through FileURLOfPath,
 * while the program's folder and the export choice are handed over as system paths.
 * MakeTempHTMLPath stands apart from the script table: it is called from C++ and creates a file
 * instead of only naming one.
 */
#include "script/api/application/environment/path_natives.h"

#include "SiteManager/workflow/workflow_paths.h"
#include "engine/document/core/corvel_doc.h"
#include "foundation/config/app_folders.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/strings/starts_with_no_case.h"
#include "platform/dlg/file_dialog.h"
#include "platform/fs/file_ops.h"
#include "script/api/application/application_neighbours.h"
#include "script/api/application/text_result.h"
#include "script/nodes/js_document_reference.h"
#include "script/runtime/js_interp.h"
#include "script/runtime/js_native_guard.h"
#include "script/runtime/js_parse_args.h"
#include "script/runtime/js_report.h"
#include "script/runtime/js_strings.h"
#include "script/runtime/script_host.h"
#include "script/runtime/script_messages.h"
#include "shell/app/corvel_app.h"

namespace {

bool GetRootDirectory(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  char16_t module[MAX_PATH] = {};
  const DWORD length = GetModuleFileName(nullptr, module, MAX_PATH);
  // The text is built from the returned length and then cut after the last backslash, which stays:
  // C:\App\Program.exe gives C:\App\.
  const CString program(module, static_cast<int>(length));
  return SetTextResult(cx, program.Left(program.ReverseFind(u'\\') + 1), args.rval());
}

bool GetSiteConfigurationPath(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  const auto folder = GetApplicationNeighbours().siteConfigurationFolder;
  return SetTextResult(cx, FileURLOfPath(folder ? folder() : CString()), args.rval());
}

bool GetDocumentPath(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  if (args.length() != 1) {
    JSReportErrorFormat(cx, kMsgWrongArgumentCount, u"getDocumentPath");
    return false;
  }
  CString which;
  if (!JSValueToCString(cx, args[0], which)) return false;
  // Only the exact lower-case "document" counts as valid without a page. With no current document
  // it gives an empty text, while "Document" would be reported as a wrong argument.
  bool valid = which == u"document";
  CorvelDoc* page = nullptr;
  if (which.CompareNoCase(u"document") == 0) {
    page = GetJSCurrentDocument();
  } else if (which.CompareNoCase(u"parent") == 0 || pl::StartsWithNoCase(which.View(), u"parent.")) {
    // The resolver may also change valid, so a reference it accepts but finds no page for ends in
    // an empty text, not an error.
    page = ResolveFrameReference(which, valid);
  }
  if (!page && !valid) {
    JSReportErrorFormat(cx, kMsgWrongArgumentType, u"getDocumentPath", 1);
    return false;
  }
  return SetTextResult(cx, page ? FileURLOfPath(page->GetPathName()) : CString(), args.rval());
}

bool GetSiteRoot(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CorvelDoc* page = GetJSCurrentDocument();
  const CString url = page ? host::Location(page) : CString();
  // The site lookup is skipped for an empty location, so a missing page and a page without a
  // location both give an empty text.
  return SetTextResult(cx, url.IsEmpty() ? CString() : FindSiteRootForURL(url), args.rval());
}

bool GetExportPath(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CString extension, description;
  if (!ParseJSArgs(cx, argc, args.array(), "getExportPath", u"%S%S", &extension, &description)) return false;
  CString filter, caption;
  // Pairs the description with a pattern and closes the list with two bars. The extension must
  // bring its own dot: "Web Page" and ".htm" give "Web Page|*.htm||".
  filter.Format(u"%s|*%s||", description.GetString(), extension.GetString());
  GetLocalizedString(caption, u"czExportDialog/caption");
  const CString documents = GetStandardFolder(kDocumentsFolder, false);
  CFileDialog dialog(FALSE, extension, nullptr, OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY, filter);
  // The dialog keeps only pointers to the title and the folder, so caption and documents must stay
  // alive and unchanged until DoModal returns.
  dialog.m_ofn.lpstrTitle = caption.GetString();
  dialog.m_ofn.lpstrInitialDir = documents.GetString();
  // Cancelling is not an error; the script gets an empty text and has to check for it.
  const CString chosen = dialog.DoModal() == IDOK ? dialog.GetPathName() : CString();
  return SetTextResult(cx, chosen, args.rval());
}

constexpr JSFunctionSpec kPathFunctions[] = {
    JS_GUARDED_FN("getRootDirectory", GetRootDirectory, 0, 0),
    JS_GUARDED_FN("getSiteConfigurationPath", GetSiteConfigurationPath, 0, 0),
    JS_GUARDED_FN("getDocumentPath", GetDocumentPath, 1, 0),
    JS_GUARDED_FN("getSiteRoot", GetSiteRoot, 0, 0),
    JS_GUARDED_FN("getExportPath", GetExportPath, 2, 0),
};

}  // namespace

std::span<const JSFunctionSpec> ApplicationPathFunctions() { return kPathFunctions; }

bool MakeTempHTMLPath(CString& path, CString& folderURL) {
  CorvelApp* app = GetCorvelApp();
  const CString folder = GetOfficeTempFolder();
  // The application is checked before the folder is created, so a call without one leaves nothing
  // on disk.
  if (!app || folder.IsEmpty() || !CreateFolderChain(folder)) return false;
  // Made at once, so that two conversions never share a page.
  const CString made = app->MakeTempPageFile(folder, CString());
  if (made.IsEmpty()) return false;
  // Both results are set only after the page exists, so a false return leaves the caller's texts
  // untouched.
  path = made;
  folderURL = FileURLOfPath(folder);
  return true;
}
