/*
 * Turns pages into the document objects scripts work with, and finds the page a script means by a
 * word, a frame reference or a file URL. Most paths end in PageDocumentValue, which gives null for
 * a missing page or one in a hidden frame and otherwise reads the object from the page's script
 * window. Reading it makes the page's script scope if needed and wraps the result for the caller's
 * realm. The selection natives work on the page whose script runs, and the delete check also asks
 * the command target.
 */
#include "script/api/application/application_documents.h"

#include <vector>

#include "engine/document/commands/doc_command_services.h"
#include "engine/document/core/cz_corvel_doc.h"
#include "engine/view/frame/corvel_frame.h"
#include "foundation/files/file_url_paths.h"
#include "platform/afx/view.h"
#include "platform/base/strings/starts_with_no_case.h"
#include "script/api/application/browser_objects.h"
#include "script/api/application/interface/command_target.h"
#include "script/api/commands/command_neighbours.h"
#include "script/api/frame/api_neighbours.h"
#include "script/api/routines/script_selection.h"
#include "script/api/routines/selection_queries.h"
#include "script/nodes/js_document_reference.h"
#include "script/nodes/js_view_lookups.h"
#include "script/runtime/js_document_scope.h"
#include "script/runtime/js_interp.h"
#include "script/runtime/js_native_guard.h"
#include "script/runtime/js_report.h"
#include "script/runtime/js_strings.h"
#include "shell/app/corvel_app.h"

namespace {

constexpr UINT kClearCommand = 57632;

// Paths compared as the same file whichever separator they use.
bool SamePath(CString a, CString b) {
  // Both paths are copies, so the callers' strings keep their separators. "C:\s\a.htm" and
  // "c:/S/a.htm" count as the same file.
  a.Replace(u'\\', u'/');
  b.Replace(u'\\', u'/');
  return a.CompareNoCase(b) == 0;
}

// Searches the open documents first, then the pages that have a script scope, which finds a page
// the first list lacks. The second search is repeated with forward slashes because a scope may be
// kept under that spelling.
CorvelDoc* OpenPageAtPath(const CString& path) {
  if (auto open = GetDocumentCommandServices().openDocuments) {
    for (CorvelDoc* page : open()) {
      if (page && SamePath(page->GetPathName(), path)) return page;
    }
  }
  if (CorvelDoc* scoped = FindScopedDocumentByPath(path)) return scoped;
  CString forward = path;
  forward.Replace(u'\\', u'/');
  return FindScopedDocumentByPath(forward);
}

// A page shown in a frame made invisibly is not given to scripts.
bool InHiddenFrame(CorvelDoc* page) {
  // A page without a view or a CorvelFrame counts as not hidden. Callers check for a null page
  // first.
  CView* view = FindFirstDocOfKind(page, false);
  auto* frame = view ? dynamic_cast<CorvelFrame*>(view->GetParentFrame()) : nullptr;
  return frame && frame->IsHidden();
}

// A page of a window that shows its browser: neither the page hidden behind
// the browser nor the browsed one is the user's to edit, so what edits the
// current page (menu items, their commands, their keys) reaches none.
bool InBrowsingFrame(CorvelDoc* page) {
  // No page counts as not browsing; getDocumentDOM then passes the null on and the script gets
  // null.
  CView* view = page ? FindFirstDocOfKind(page, false) : nullptr;
  auto* frame = view ? dynamic_cast<CorvelFrame*>(view->GetParentFrame()) : nullptr;
  return frame && frame->GetViewMode() != 0;
}

bool GetDocumentDOM(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  if (args.length() > 0) {
    CString text;
    if (!JSValueToCString(cx, args[0], text)) return false;
    bool recognized = false;
    CorvelDoc* page = ResolveDocumentArgument(text, recognized);
    // Text of a known form that names no open page gives null, while text of no known form is an
    // argument error.
    if (!page && !recognized) {
      JSReportErrorFormat(cx, kMsgWrongArgumentType, "getDocumentDOM", 1);
      return false;
    }
    return PageDocumentValue(cx, page, args.rval());
  }
  CorvelDoc* current = GetJSCurrentDocument();
  // The browsing test applies only to the call without an argument; asking for "document" by name
  // still gives the page.
  return PageDocumentValue(cx, InBrowsingFrame(current) ? nullptr : current, args.rval());
}

bool GetDocumentList(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  const std::vector<CorvelFrame*> frames = DocumentFrames();
  // Made at full length, so each document sits at its frame's index even when an earlier frame was
  // skipped.
  JS::RootedObject list(cx, JS::NewArrayObject(cx, frames.size()));
  if (!list) return false;
  JS::RootedValue document(cx);
  for (size_t i = 0; i < frames.size(); ++i) {
    CorvelDoc* page = frames[i] ? frames[i]->DocumentViewDocument() : nullptr;
    // A frame whose page gives no object leaves its place empty.
    if (!page || !ReadJSDocumentObject(cx, page, &document)) {
      // The failed read may have left an exception, which must go before the loop uses the engine
      // again and the native reports success.
      JS_ClearPendingException(cx);
      continue;
    }
    if (!JS_SetElement(cx, list, static_cast<uint32_t>(i), document)) return false;
  }
  args.rval().setObject(*list);
  return true;
}

// The browser that is current for scripts, else the running page's.
bool GetBrowser(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  if (TLBrowser* browser = GetJSCurrentBrowser()) {
    JSObject* object = NewBrowserJSObject(cx, nullptr, browser);
    if (!object) return false;
    args.rval().setObject(*object);
    return true;
  }
  CorvelDoc* page = GetJSCurrentDocument();
  JS::RootedValue document(cx);
  if (!page || InHiddenFrame(page) || !ReadJSDocumentObject(cx, page, &document) || !document.isObject()) {
    args.rval().setNull();
    return true;
  }
  JS::RootedObject documentObject(cx, &document.toObject());
  JS::RootedValue browser(cx);
  // The page's browser is found through its document object, so a failing property read fails the
  // native; a value that is no object becomes null below.
  if (!JS_GetProperty(cx, documentObject, "browser", &browser)) return false;
  if (browser.isObject()) {
    args.rval().set(browser);
  } else {
    args.rval().setNull();
  }
  return true;
}

bool GetApplicationSelection(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CorvelDoc* page = GetJSCurrentDocument();
  std::vector<int> offsets;
  if (!page || !GetSelectionOffsets(page, offsets, false, true)) return false;
  JS::RootedValueVector values(cx);
  // The offsets keep their order, so 3 and 7 become the array [3, 7].
  for (int n : offsets) {
    if (!values.append(JS::Int32Value(n))) return false;
  }
  JSObject* array = JS::NewArrayObject(cx, values);
  if (!array) return false;
  args.rval().setObject(*array);
  return true;
}

bool CanDeleteSelection(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgsFromVp(argc, vp).rval().setBoolean(IsDeleteSelectionAllowed());
  return true;
}

constexpr JSFunctionSpec kRows[] = {
    JS_GUARDED_FN("getDocumentDOM", GetDocumentDOM, 1, 0),
    JS_GUARDED_FN("getBrowser", GetBrowser, 0, 0),
    JS_GUARDED_FN("getDocumentList", GetDocumentList, 0, 0),
    JS_GUARDED_FN("getSelection", GetApplicationSelection, 0, 0),
    JS_GUARDED_FN("canDeleteSelection", CanDeleteSelection, 0, 0),
};

}  // namespace

// An installed slot replaces the application's list entirely. With neither a slot nor an
// application the result is empty, not an error.
std::vector<CorvelFrame*> DocumentFrames() {
  if (auto frames = GetScriptApiNeighbours().documentFrames) return frames();
  CorvelApp* app = GetCorvelApp();
  return app ? app->Services().DocumentFrames() : std::vector<CorvelFrame*>{};
}

std::span<const JSFunctionSpec> ApplicationDocumentFunctions() { return kRows; }

// recognized starts true and is cleared only when no form matched, so a null page with recognized
// true means a valid name for something not open.
CorvelDoc* ResolveDocumentArgument(const CString& text, bool& recognized) {
  recognized = true;
  if (text.CompareNoCase(u"document") == 0) return GetJSCurrentDocument();
  // The dot is part of the test, so "parent.frames" is a frame reference while a word like
  // "parents" is not.
  if (text.CompareNoCase(u"parent") == 0 || pl::StartsWithNoCase(text.View(), u"parent.")) {
    bool isCurrent = false;
    return ResolveFrameReference(text, isCurrent);
  }
  if (pl::StartsWithNoCase(text.View(), u"file:")) {
    // The form the pages' URL property gives.
    CString path;
    FileURLToPath(text.GetString(), path);
    return OpenPageAtPath(path);
  }
  recognized = false;
  return nullptr;
}

// A missing or hidden page is a normal answer, so it returns true with null; false is left for
// real failures in the engine.
bool PageDocumentValue(JSContext* cx, CorvelDoc* page, JS::MutableHandleValue rval) {
  if (!page || InHiddenFrame(page)) {
    rval.setNull();
    return true;
  }
  return ReadJSDocumentObject(cx, page, rval);
}

bool CurrentDocumentValue(JSContext* cx, JS::MutableHandleValue rval) {
  return PageDocumentValue(cx, GetJSCurrentDocument(), rval);
}

// Expects a page that is not null. A false result can come without a pending exception, as when no
// scope could be made.
bool ReadJSDocumentObject(JSContext* cx, CorvelDoc* page, JS::MutableHandleValue rval) {
  CString error;
  if (EnsureDocumentJSScope(page, error) != 1) return false;
  JS::RootedObject window(cx, GetDocumentScope(page));
  if (!window) return false;
  {
    // The property is read inside the window's realm. The block ends before the wrap so that
    // JS_WrapValue wraps for the caller's realm and not for the page's own.
    JSAutoRealm realm(cx, window);
    if (!JS_GetProperty(cx, window, "document", rval)) return false;
  }
  return JS_WrapValue(cx, rval);
}

// Goes from the cheapest refusal to the most detailed: the command must be enabled, then a
// document frame must show its editing or head view, then the running page's selection is
// examined.
bool IsDeleteSelectionAllowed() {
  if (!IsApplicationCommandEnabled(kClearCommand, nullptr)) return false;
  auto* frame = dynamic_cast<CorvelFrame*>(ApplicationCommandTarget());
  // A target that is no document frame has no page selection to examine, so the enabled command is
  // enough.
  if (!frame) return true;
  const auto head = GetCommandNeighbours().showsHeadView;
  if (frame->ActiveViewKind() != FrameViewKind::Editing && !(head && head(frame))) return false;
  CorvelDoc* page = GetJSCurrentDocument();
  if (!page) return false;
  RunRange selection;
  // Only a selection known to be collapsed refuses; when no range can be read, the enabled command
  // decides and the answer is true.
  return !GetScriptSelectionRange(page, selection) || !selection.IsCollapsed();
}
