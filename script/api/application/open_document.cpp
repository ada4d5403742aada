/*
 * Carries out openDocument for scripts. Without arguments it runs the main window's open command;
 * with an address, OpenedPath turns it into a local path and OpenPageInActiveFrame hands that to
 * the application's services. The document value is read before opening, as the answer when
 * nothing was opened, and again after pending selection changes are reported.
 */
#include "script/api/application/open_document.h"

#include "engine/document/core/corvel_doc.h"
#include "engine/view/frame/corvel_frame.h"
#include "foundation/desktop/modal_state.h"
#include "foundation/files/file_url_paths.h"
#include "foundation/urls/url_escape.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "script/api/application/application_commands.h"
#include "script/api/application/application_documents.h"
#include "script/api/commands/command_call.h"
#include "script/api/routines/page_windows.h"
#include "script/nodes/js_document_reference.h"
#include "script/runtime/js_interp.h"
#include "script/runtime/js_native_guard.h"
#include "script/runtime/js_report.h"
#include "script/runtime/js_strings.h"
#include "script/runtime/script_messages.h"
#include "shell/app/corvel_app.h"

namespace {

constexpr UINT kIdOpen = 57601;

// The address made absolute against the calling page, as a local path.
CString OpenedPath(const CString& url) {
  // pageURL stays empty when no page is calling or the calling page has no path yet, and the
  // address is then resolved against nothing.
  CString unescaped, pageURL, path;
  int position = 0;
  UnescapeURL(url, unescaped, &position, 65001);
  if (CorvelDoc* calling = GetJSCurrentDocument(); calling && !calling->GetPathName().IsEmpty()) {
    PathToFileURL(calling->GetPathName().GetString(), pageURL);
  }
  const CString resolved = ResolveScriptURL(pageURL, unescaped);
  // A path from the root, with no page to resolve it against, is the
  // file's own path, kept absolute.
  if (resolved.Left(1) == u"/" && resolved.Left(2) != u"//")
    return CString(pl::FromNative(pl::ToUtf8(resolved.View())));
  FileURLToPath(resolved.GetString(), path);
  return path;
}

// Keeps the application marked busy until the block is left, on whichever path. Copying is deleted
// because a copy's destructor would end the busy state a second time.
class AppBusyScope {
 public:
  AppBusyScope() { SetAppBusy(true); }
  ~AppBusyScope() { SetAppBusy(false); }
  AppBusyScope(const AppBusyScope&) = delete;
  AppBusyScope& operator=(const AppBusyScope&) = delete;
};

// False means that nothing was tried, for want of an application or a path. True means that the
// open was requested; its outcome is not examined here.
bool OpenPageInActiveFrame(const CString& path) {
  CorvelApp* app = GetCorvelApp();
  if (!app || path.IsEmpty()) return false;
  AppBusyScope busy;
  if (CorvelFrame* frame = app->Services().GetActiveCorvelFrame()) frame->ActivateFrame();
  app->Services().OpenDocumentFromPath(path);
  return true;
}

bool OpenDocument(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  if (!JSMayOpenDocuments()) {
    JSReportErrorFormat(cx, kMsgMayNotOpenDocuments);
    return false;
  }
  JSDocChangeScope change;
  JS::RootedValue before(cx);
  // Read before anything is opened, since it is the result when no open takes place.
  if (!CurrentDocumentValue(cx, &before)) return false;
  bool opened = false;
  if (argc == 0) {
    if (!RunMainWindowCommand(cx, "openDocument", kIdOpen)) return false;
    opened = true;
  } else {
    CString url;
    if (!JSValueToCString(cx, args[0], url)) return false;
    const CString path = OpenedPath(url);
    const auto select = GetOpenDocumentNeighbours().selectInSiteFiles;
    // An empty path skips the selection, so the missing hook is an error only when there is a file
    // to select.
    if (argc > 1 && JS::ToBoolean(args[1]) && !path.IsEmpty()) {
      if (!select) return ReportEmptySlot(cx, "OpenDocumentNeighbours.selectInSiteFiles", "openDocument");
      select(path);
    }
    opened = OpenPageInActiveFrame(path);
  }
  if (!opened) {
    args.rval().set(before);
    return true;
  }
  // The page now shown is current once its selection is reported.
  ReportPendingSelectionChanges();
  return CurrentDocumentValue(cx, args.rval());
}

constexpr JSFunctionSpec kOpenDocumentFunctions[] = {
    JS_GUARDED_FN("openDocument", OpenDocument, 2, 0),
};

}  // namespace

std::span<const JSFunctionSpec> ApplicationOpenDocumentFunctions() { return kOpenDocumentFunctions; }

OpenDocumentNeighbours& GetOpenDocumentNeighbours() {
  // One object for the whole program, so a hook set through the returned reference is seen by
  // later calls.
  static OpenDocumentNeighbours neighbours;
  return neighbours;
}
