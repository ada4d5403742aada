/*
 * Lets libraries below the document and view classes work with them through function tables. Three
 * tables are filled: the foundation's, with edits, styles and address conversion; the document
 * watcher's, with listeners and window tests; and one entry of the model's. Text crosses into the
 * networking library as UTF-8 and comes back as the program's own strings. Listener registrations
 * travel as plain numbers that hold a node's address.
 */
#include "shell/program/wiring/engine_services_documents.h"

#include <string>

#include "engine/document/core/corvel_doc.h"
#include "engine/model/documents/doc_watcher_services.h"
#include "engine/model/documents/model_neighbours.h"
#include "engine/view/frame/corvel_frame.h"
#include "engine/view/view/corvel_view.h"
#include "foundation/neighbours/neighbour_services.h"
#include "foundation/strings/string_tables.h"
#include "media/browser/tl_browser_placeholder.h"
#include "media/browser/tl_browser_view_ie_win.h"
#include "media/player/tl_browser_vyrel.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/net/verir/uri.h"

namespace {

// Escapes stand for bytes, so the text is unescaped as UTF-8 and only then converted back. %C3%A9
// becomes two bytes that together make one letter, é.
CString WiredUnescape(const CString& address) {
  return CString(pl::FromUtf8(QVVerIR::URI::Unescape(pl::ToUtf8(address.View()))));
}

CString WiredLocalPathToURI(const CString& path) {
  std::string native;
  // A path that cannot be converted gives an empty string.
  if (pl::ToNative(path.View(), pl::PathLookup::kLexical, native) != 0) return CString();
  // Whether the path names a folder is read from the caller's text, before conversion. If the
  // native form has lost the closing slash it is added again, so the address still ends as a
  // folder's does.
  const bool folder = path.Right(1) == u"\\" || path.Right(1) == u"/";
  if (folder && !native.ends_with('/')) native += '/';
  return CString(pl::FromUtf8(QVVerIR::URI::LocalPathToURI(native).ToString()));
}

CString WiredURIToLocalPath(const CString& address) {
  const std::string native = QVVerIR::URI(pl::ToUtf8(address.View())).ToLocalPath();
  // An address with no local path is answered with an empty string.
  return native.empty() ? CString() : CString(pl::FromNative(native));
}

int WiredAddDocumentListener(CorvelDoc* document, EditListener* listener, int priority, DWORD_PTR& cookie) {
  // Cleared first, so a failed call leaves 0 and not an old registration.
  cookie = 0;
  EditListenerNode* node = nullptr;
  // A missing document and a negative result from AddListener both give -1.
  if (!document || document->AddListener(listener, priority, &node) < 0) return -1;
  cookie = reinterpret_cast<DWORD_PTR>(node);
  return 0;
}

bool WiredParentFrameIsCorvelFrame(HWND window) {
  CWnd* known = CWnd::FromHandlePermanent(window);
  // An unknown handle stops at the first test, since the parent frame can be asked only of a known
  // window.
  return known && dynamic_cast<CorvelFrame*>(known->GetParentFrame()) != nullptr;
}

bool WiredIsBrowserView(HWND window) {
  // May be null for a handle the program does not own. A dynamic_cast of null is null, so the
  // answer is then false without a separate test.
  CWnd* known = CWnd::FromHandlePermanent(window);
  return dynamic_cast<TLBrowserViewPlaceholder*>(known) || dynamic_cast<TLBrowserViewIEWin*>(known) ||
         dynamic_cast<TLBrowserViewVyrel*>(known);
}

bool WiredIsLiveEditingViewWindow(HWND window) {
  // The handle is checked first, so a window that is already destroyed is not taken for a live
  // view.
  return ::IsWindow(window) && dynamic_cast<CorvelView*>(CWnd::FromHandlePermanent(window)) != nullptr;
}

}  // namespace

void WireDocumentNeighbours() {
  FoundationNeighbourServices& foundation = GetFoundationNeighbourServices();
  // The document entries here and in the watcher's table use the pointer without a test. Each
  // documentBeginEdit needs its documentEndEdit.
  foundation.documentStyleLookupTable = [](CorvelDoc* document) { return &document->GetStyleLookupTable(); };
  foundation.documentBeginEdit = [](CorvelDoc* document, const RunRange& range, const EditDescriptor& descriptor) {
    document->BeginEdit(range, descriptor);
  };
  foundation.documentEndEdit = [](CorvelDoc* document) { document->EndEdit(); };
  foundation.localizedMessageBox = LocalizedMessageBox;
  foundation.unescape = WiredUnescape;
  foundation.localPathToURI = WiredLocalPathToURI;
  foundation.uriToLocalPath = WiredURIToLocalPath;

  DocWatcherServices& watcher = GetDocWatcherServices();
  // Null when the view shows a document that is not a page, but the view itself must not be null.
  watcher.viewPageDocument = [](CView* view) { return dynamic_cast<CorvelDoc*>(view->GetDocument()); };
  watcher.addDocumentListener = WiredAddDocumentListener;
  watcher.removeDocumentListener = [](CorvelDoc* document, DWORD_PTR cookie) {
    // Accepts only a cookie that WiredAddDocumentListener gave out, for the same document, as it
    // is cast straight back to the node.
    document->RemoveListenerNode(reinterpret_cast<EditListenerNode*>(cookie));
  };
  watcher.documentPathName = [](CorvelDoc* document) { return document->GetPathName(); };
  watcher.parentFrameIsCorvelFrame = WiredParentFrameIsCorvelFrame;
  watcher.isBrowserView = WiredIsBrowserView;

  GetModelNeighbours().isLiveEditingViewWindow = WiredIsLiveEditingViewWindow;
}

void UnwireDocumentNeighbours() {
  GetModelNeighbours().isLiveEditingViewWindow = nullptr;
  // The whole record is replaced by a fresh one, while the other two tables lose only the entries
  // named here.
  GetDocWatcherServices() = DocWatcherServices{};
  FoundationNeighbourServices& foundation = GetFoundationNeighbourServices();
  foundation.documentStyleLookupTable = nullptr;
  foundation.documentBeginEdit = nullptr;
  foundation.documentEndEdit = nullptr;
  foundation.localizedMessageBox = nullptr;
  foundation.unescape = nullptr;
  foundation.localPathToURI = nullptr;
  foundation.uriToLocalPath = nullptr;
}
