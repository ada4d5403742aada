/*
 * Finds, opens and caches the page of each extension panel and turns the answers of its script
 * functions into docking, header, grouping and size. A query gets the page through
 * LoadExtensionPanelDocument, which opens it on first use, and then calls the function by name.
 * The cache owns the documents while panels only borrow them, so pointers handed out are dead once
 * ReleaseExtensionPanelDocuments has run. An id whose page fails is removed from the registry, and
 * later queries then get their defaults without another message.
 */
#include "shell/controls/panels/extension/extension_panels.h"

#include <algorithm>
#include <map>

#include "extensions-ui/js_mfc_doc.h"
#include "foundation/config/app_folders.h"
#include "foundation/config/config_file_ops.h"
#include "foundation/strings/string_tables.h"
#include "platform/win/system/message_box.h"
#include "script/runtime/js_call.h"
#include "script/runtime/js_document_scope.h"
#include "script/runtime/js_evaluate.h"
#include "shell/controls/panels/extension/panel_page_view.h"
#include "shell/controls/panels/extension/user_floater.h"
#include "shell/controls/panels/manager/floater_manager.h"
#include "shell/controls/panels/manager/panel_names.h"

namespace {

constexpr int kPanelFileMissingText = 3036;
constexpr int kCannotOpenFileText = 3040;
constexpr DWORD kDockLeft = 0x1000;
constexpr DWORD kDockTop = 0x2000;
constexpr DWORD kDockRight = 0x4000;
constexpr DWORD kDockBottom = 0x8000;
constexpr LONG kMinContentWidth = 200;
constexpr LONG kMinContentHeight = 50;

// Keyed by panel id. Only documents that opened are entered, so a hit can be used without a check.
std::map<int, JSMfcDoc*>& Documents() {
  static std::map<int, JSMfcDoc*> documents;
  return documents;
}

// With m_bAutoDelete left on, OnCloseDocument would delete the document itself and the delete
// below would be a second one.
void CloseDocument(JSMfcDoc* document) {
  document->m_bAutoDelete = FALSE;
  document->OnCloseDocument();
  delete document;
}

// The first of name.htm, name.html and name that exists for this user.
bool FindPanelFile(const CString& name, CString& path) {
  const CString folder = GetConfigurationSubfolder(u"Floaters");
  // For "Notes" this tries Notes.htm, Notes.html and then Notes, which also serves names that
  // already carry their extension. The folder is joined without a separator, so it has to end in
  // one.
  for (const CString& candidate : {folder + name + u".htm", folder + name + u".html", folder + name}) {
    if (ConfigurationFileExists(candidate)) {
      path = candidate;
      return true;
    }
  }
  return false;
}

// The answer of a function that ran; false for one missing or failing.
bool Ask(int panelId, const char16_t* function, bool withArgument, CString& answer) {
  // May open the page, and so may show a message box, on the first question about a panel.
  JSMfcDoc* document = LoadExtensionPanelDocument(panelId);
  return document && CallExtensionPageFunction(document, function,
                                               withArgument ? CString(kPageQueryArgument) : CString(), answer) == 0;
}

}  // namespace

// The answer is emptied first so that no text of an earlier question survives a function that is
// missing. An empty argument means a call with no arguments, so an empty string can't be passed.
int CallExtensionPageFunction(JSMfcDoc* document, const CString& name, const CString& argument, CString& answer) {
  answer.Empty();
  if (!document || !JSDocDefinesFunction(document, name)) return kJSEvalNotAFunction;
  const char16_t* arguments[] = {argument.GetString()};
  return JSCallFunctionWithStrings(nullptr, document, name, argument.IsEmpty() ? 0 : 1, arguments, &answer, true, true,
                                   true, true, 0, 0);
}

JSMfcDoc* LoadExtensionPanelDocument(int panelId) {
  auto& documents = Documents();
  if (auto found = documents.find(panelId); found != documents.end()) return found->second;
  const CString name = ExtensionPanelNameOfId(panelId);
  // Covers ids never registered and those removed below after a failure. This is what keeps a
  // failure from being reported twice.
  if (name.IsEmpty()) return nullptr;
  CString path;
  CString message;
  if (!FindPanelFile(name, path)) {
    AfxMessageBox(FormatNumberedString(message, kPanelFileMissingText, name), MB_ICONWARNING);
    RemoveExtensionPanel(panelId);
    return nullptr;
  }
  auto* document = new JSMfcDoc;
  if (!document->Open(path)) {
    message = LookupNumberedString(kCannotOpenFileText);
    // The error text has to be read before CloseDocument deletes the document.
    AfxMessageBox(message + document->GetOpenErrorText(), MB_ICONWARNING);
    CloseDocument(document);
    RemoveExtensionPanel(panelId);
    return nullptr;
  }
  documents[panelId] = document;
  return document;
}

bool InitExtensionPanel(UserFloater* panel, int panelId) {
  JSMfcDoc* document = LoadExtensionPanelDocument(panelId);
  if (!document) return false;
  panel->AttachDocument(document);
  return true;
}

void ReleaseExtensionPanelDocuments() {
  auto& documents = Documents();
  for (auto& [id, document] : documents) CloseDocument(document);
  documents.clear();
}

// isDockable is asked only when isATarget gives no answer. Anything but exactly "false" counts as
// yes, even an empty answer.
bool IsExtensionPanelDockable(int panelId) {
  CString answer;
  if (Ask(panelId, u"isATarget", false, answer) || Ask(panelId, u"isDockable", true, answer)) {
    return answer != u"false";
  }
  return true;
}

// Without getDockingSide the sides are left and right, 0x5000, unless isDockable says "false".
// isATarget isn't consulted, so a panel can be dockable and still have no sides.
DWORD GetExtensionPanelDockingSides(int panelId) {
  CString answer;
  if (!Ask(panelId, u"getDockingSide", true, answer)) {
    return Ask(panelId, u"isDockable", true, answer) && answer == u"false" ? 0 : kDockLeft | kDockRight;
  }
  DWORD sides = 0;
  // The words are searched for anywhere in the text, so separators don't matter: "top bottom"
  // gives 0x2000 | 0x8000 = 0xA000. An answer with none of them gives 0.
  if (answer.Find(u"left") >= 0) sides |= kDockLeft;
  if (answer.Find(u"right") >= 0) sides |= kDockRight;
  if (answer.Find(u"top") >= 0) sides |= kDockTop;
  if (answer.Find(u"bottom") >= 0) sides |= kDockBottom;
  return sides;
}

bool ExtensionPanelShowsGroupHeader(int panelId) {
  CString answer;
  return Ask(panelId, u"showGroupHeader", true, answer) && answer == u"true";
}

bool IsExtensionPanelAvailableInCodeView(int panelId) {
  CString answer;
  return Ask(panelId, u"isAvailableInCodeView", true, answer) && answer == u"true";
}

// Appends without clearing the list. Blanks are trimmed and empty pieces skipped, so "A, ,B" adds
// two ids.
void GetExtensionPanelGroup(int panelId, std::vector<int>& panelIds) {
  CString answer;
  if (!Ask(panelId, u"initialTabs", false, answer)) return;
  int start = 0;
  while (start <= answer.GetLength()) {
    int comma = answer.Find(u',', start);
    if (comma < 0) comma = answer.GetLength();
    CString piece = answer.Mid(start, comma - start);
    piece.Trim();
    if (!piece.IsEmpty()) panelIds.push_back(ExtensionPanelIdOfName(piece));
    start = comma + 1;
  }
}

void GetExtensionPanelTitle(int panelId, CString& title) {
  title.Empty();
  if (JSMfcDoc* document = LoadExtensionPanelDocument(panelId)) title = document->GetTitleText();
}

bool GetExtensionPanelSize(SIZE& size, int panelId) {
  // A panel being made is not the manager's yet.
  UserFloater* panel = dynamic_cast<UserFloater*>(FindFloaterByID(panelId, false));
  if (!panel && GetLastUserFloater() && GetLastUserFloater()->GetPanelId() == panelId) panel = GetLastUserFloater();
  PanelPageView* view = panel ? panel->GetPageView() : nullptr;
  CWnd* window = view ? view->Window() : nullptr;
  if (!window || !window->m_hWnd || !panel->m_hWnd) return false;
  SIZE content = view->MeasureContent();
  content.cx = std::max(content.cx, kMinContentWidth);
  // The first measuring settles the width. The window takes it before the second, because the
  // height depends on the width the page is laid out at.
  window->SetWindowPos(nullptr, 0, 0, content.cx, content.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  content = view->MeasureContent();
  content.cx = std::max(content.cx, kMinContentWidth);
  content.cy = std::max(content.cy, kMinContentHeight);
  RECT outer;
  RECT inner;
  panel->GetTopLevelParent()->GetWindowRect(&outer);
  panel->GetWindowRect(&inner);
  // Outer minus inner is what the surrounding frame adds. With 200 of content, a 110-wide frame
  // and a 100-wide panel, cx becomes 210.
  size.cx = content.cx + (outer.right - outer.left) - (inner.right - inner.left);
  size.cy = content.cy + (outer.bottom - outer.top) - (inner.bottom - inner.top);
  return true;
}
