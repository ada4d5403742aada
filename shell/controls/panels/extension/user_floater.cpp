/*
 * Hosts an extension's page in a panel and passes editor events on to its script. Selection
 * changes and edits only set flags, and OnIdle later turns these into at most one call of each
 * handler. AttachDocument has to come before the window is created and shown, because OnCreate
 * gives the page to the view and OnShowPanel registers for idle time only if the page has a
 * handler.
 */
#include "shell/controls/panels/extension/user_floater.h"

#include "engine/document/core/corvel_doc.h"
#include "extensions-ui/js_mfc_doc.h"
#include "platform/afx/view.h"
#include "platform/base/time/clock.h"
#include "platform/win/system/message_box.h"
#include "script/runtime/js_document_scope.h"
#include "script/runtime/js_interp.h"
#include "shell/controls/panels/extension/extension_panels.h"
#include "shell/controls/panels/extension/panel_page_view.h"
#include "shell/controls/panels/manager/panel_names.h"

IMPLEMENT_DYNCREATE(UserFloater, CFloaterFrame)

BEGIN_MESSAGE_MAP(UserFloater, CFloaterFrame)
ON_MESSAGE(WM_SHOWWINDOW, OnShowWindowMessage)
END_MESSAGE_MAP()

namespace {

constexpr int kIdlePriority = static_cast<int>(0x80000001u);
constexpr UINT kPageViewId = 1;
// Events gathered while the user works reach the page once things settle.
constexpr ULONGLONG kIdleDelayMs = 100;

UserFloater* g_lastConstructed = nullptr;
// The idle count seen last and when the current idle period began, shared
// by every extension panel.
LONG g_lastIdleCount = 0;
ULONGLONG g_idlePeriodStart = 0;

}  // namespace

UserFloater* GetLastUserFloater() { return g_lastConstructed; }

UserFloater::UserFloater() { g_lastConstructed = this; }

// The idle queue and the edited document both hold a pointer to this panel, so both must let go of
// it here. The last-constructed pointer is cleared only if no newer panel has taken it over.
UserFloater::~UserFloater() {
  StopIdle();
  StopEditListening();
  if (g_lastConstructed == this) g_lastConstructed = nullptr;
}

// The handlers are looked up once, so functions the page defines later aren't noticed.
void UserFloater::AttachDocument(JSMfcDoc* document) {
  document_ = document;
  if (!document) return;
  hasSelectionHandler_ = JSDocDefinesFunction(document, u"selectionChanged");
  hasEditHandler_ = JSDocDefinesFunction(document, u"documentEdited");
  CString fileName = document->GetFileName();
  // Without a backslash ReverseFind gives -1 and Mid(0) keeps the whole name.
  fileName = fileName.Mid(fileName.ReverseFind(u'\\') + 1);
  panelId_ = ExtensionPanelIdOfName(fileName);
  CString answer;
  // The result must be 0 before the text counts, since after a script error `answer` holds the
  // error message.
  needsDesignView_ = !(CallExtensionPageFunction(document, u"isAvailableInCodeView", kPageQueryArgument, answer) == 0 &&
                       answer == u"true");
}

int UserFloater::OnCreate(LPCREATESTRUCT cs) {
  if (CFloaterFrame::OnCreate(cs) == -1) return -1;
  auto view = MakePanelPageView(1, 1, 0);
  const RECT rect{0, 0, cs->cx, cs->cy};
  // Returning -1 makes the creation of the panel's window fail. The view is still local here, so
  // it is destroyed on the way out.
  if (!view || !view->CreateChild(this, rect, kPageViewId, document_)) return -1;
  view_ = std::move(view);
  view_->PrepareForPanel();
  return 0;
}

void UserFloater::OnSize(UINT type, int cx, int cy) {
  CFloaterFrame::OnSize(type, cx, cy);
  // A size message can arrive before OnCreate has stored the view.
  CWnd* window = view_ ? view_->Window() : nullptr;
  if (window && window->m_hWnd) {
    window->SetWindowPos(nullptr, 0, 0, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  }
}

LRESULT UserFloater::OnShowWindowMessage(WPARAM shown, LPARAM status) {
  OnShowPanel(shown != 0, static_cast<int>(status));
  return CFloaterFrame::OnShowWindow(shown, status);
}

// Hiding keeps the pending flags, so events gathered before are delivered after the next show.
void UserFloater::OnShowPanel(bool shown, int) {
  if (!shown) {
    StopIdle();
  } else if (!idleRegistration_ && (hasSelectionHandler_ || hasEditHandler_)) {
    // The member is set only on success, so it stays 0 after a failure and the next show tries
    // again.
    IdleRegistration registration = 0;
    if (SUCCEEDED(AddIdleHandler(this, kIdlePriority, &registration))) idleRegistration_ = registration;
  }
  if (GetJSCurrentDocument() && document_ && view_) view_->CallPageFunction(shown ? u"onShow" : u"onHide");
}

void UserFloater::SetDisabledState(int disable, int overlayValue, int byDocument, int, int byBrowser) {
  CFloaterFrame::SetDisabledState(disable, overlayValue, byDocument, 1, byBrowser);
}

// A page that doesn't answer keeps the sizing border. Any answer other than "true" removes it.
void UserFloater::AdjustFrameStyles(DWORD* style, DWORD*) {
  CString answer;
  if (CallExtensionPageFunction(document_, u"isResizable", kPageQueryArgument, answer) == 0 && answer != u"true") {
    *style &= ~static_cast<DWORD>(WS_THICKFRAME);
  }
}

// Only a panel without docking sides asks the page; the others have their header in any case.
bool UserFloater::ShowGroupHeader() {
  if (!document_ || GetExtensionPanelDockingSides(panelId_) != 0) return true;
  return ExtensionPanelShowsGroupHeader(panelId_);
}

void UserFloater::OnHelp() {
  CString ignored;
  CallExtensionPageFunction(document_, u"displayHelp", CString(), ignored);
}

void UserFloater::SelectionChanged(DWORD changes, ICorvelSelection* selection) {
  if (!(changes & kSelectionAnnounced)) {
    DWORD kind = 0;
    RunRange range;
    HWND window = nullptr;
    CorvelDoc* document = nullptr;
    if (selection && SUCCEEDED(selection->Get(&kind, &range, &window))) {
      // The permanent lookup finds only windows that already have an object of their own, so a
      // foreign handle gives no document.
      if (auto* view = dynamic_cast<CView*>(CWnd::FromHandlePermanent(window))) {
        document = dynamic_cast<CorvelDoc*>(view->GetDocument());
      }
    }
    if (document != editedDocument_) {
      StopEditListening();
      if (document) {
        editedDocument_ = document;
        // Registering the member's address lets the document set it to null when it goes, so
        // StopEditListening won't touch a dead document.
        document->GetWatchedPointers().Add(&editedDocument_);
        document->AddListener(this, 0, &editRegistration_);
      }
      // A change of document counts as an edit, also when there is no document any more.
      if (hasEditHandler_) editPending_ = true;
    }
    if (hasSelectionHandler_) selectionPending_ = true;
  } else if (changes & kSelectionKindChanged) {
    StopEditListening();
  }
  if (!IsPanelEnabled()) SetDisabledState(1, 0, 1, 0, 0);
}

int UserFloater::OnDocumentEdited() {
  if (hasSelectionHandler_) selectionPending_ = true;
  if (hasEditHandler_) editPending_ = true;
  return 0;
}

BOOL UserFloater::OnIdle(LONG count) {
  if (!selectionPending_ && !editPending_) return FALSE;
  // A count that hasn't risen means a new idle period. With counts 0, 1, 2 at 0, 50 and 100 ms,
  // the first two calls return TRUE to be called again and the third runs the handlers. Pending
  // page timers skip the wait.
  if (count <= g_lastIdleCount) g_idlePeriodStart = GetTickCount64();
  g_lastIdleCount = count;
  const int timers = view_ ? view_->PendingTimerCount() : 0;
  if (timers < 1 && GetTickCount64() - g_idlePeriodStart < kIdleDelayMs) return TRUE;
  if (selectionPending_) {
    RunHandler(u"selectionChanged");
    // Cleared after the call, so a selection change the handler itself causes doesn't call it
    // again.
    selectionPending_ = false;
  }
  if (editPending_) {
    RunHandler(u"documentEdited");
    // Likewise, a handler that edits the document doesn't keep itself due forever.
    editPending_ = false;
  }
  return FALSE;
}

void UserFloater::RunHandler(const char16_t* name) {
  CString answer;
  // 1 is a script error with its message in `answer`. Other failures, such as a missing function,
  // stay silent.
  if (CallExtensionPageFunction(document_, name, CString(), answer) == 1) AfxMessageBox(answer, MB_ICONSTOP);
}

void UserFloater::StopEditListening() {
  if (!editedDocument_) return;
  // The document has to be told while the pointer is still set, and the address withdrawn before
  // the panel can be destroyed.
  editedDocument_->RemoveListener(this);
  editedDocument_->GetWatchedPointers().Remove(&editedDocument_);
  editedDocument_ = nullptr;
  editRegistration_ = nullptr;
}

void UserFloater::StopIdle() {
  if (!idleRegistration_) return;
  RemoveIdleHandler(idleRegistration_);
  idleRegistration_ = 0;
}
