// The listener's events that act on the site window rather than on rows:
// its status text kept across an operation, redrawing of both trees, the
// active view kept across a connect, the connection's loss and failure, the
// remembered server folder and the skipped files; and the pages open on
// the file a transfer reads or writes.
#include <algorithm>
#include <array>

#include "SiteFTP/definitions/site_cache/site_cache_host.h"
#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "SiteFTP/definitions/sites/site_index.h"
#include "SiteFTP/transfer/events/transfer_manager.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/document/files/doc_revert.h"
#include "foundation/strings/string_tables.h"
#include "platform/afx/mdi.h"
#include "platform/afx/win_app.h"
#include "platform/win/windows/top_level.h"
#include "shell/app/messages/app_message_box.h"
#include "siteviews/files/file_view.h"
#include "siteviews/files/site_window_link.h"
#include "siteviews/remote/rem_file_view.h"
#include "siteviews/remote/site_listener.h"
#include "siteviews/shared/entry/site_window_entry.h"

namespace {

constexpr int kListenerNotConnectedText = 7237;
constexpr char16_t kListenerConnectionLostKey[] = u"site/connectionLost";
// The view mode in which a site window is opened when an operation asks
// for one.
constexpr int kListenerOpenedViewMode = 3;

// Events that begin an operation: the status text is kept for its end.
constexpr std::array<int, 10> kStatusSavingEvents = {48, 32, 33, 26, 17, 18, 19, 28, 29, 24};
// Events that end one: the kept text comes back.
constexpr std::array<int, 7> kStatusRestoringEvents = {34, 36, 23, 40, 41, 35, 37};

// The size is a template parameter because the two event lists differ in length.
template <size_t N>
bool ListenerEventIn(const std::array<int, N>& events, int event) {
  return std::ranges::find(events, event) != events.end();
}

CSiteFileView* ListenerWindowRemoteView() {
  CFileView* local = CFileView::ProgramFileView();
  return local ? local->Partner() : nullptr;
}

}  // namespace

// Answers whether the event belongs to this group, not whether anything was done: a known event
// without a site window still gives true. False comes solely from the default case.
bool SiteListener::HandleWindowEvent(TransferManager& manager, int event) {
  SiteWindowLink* window = CurrentSiteWindowLink();
  if (ListenerEventIn(kStatusSavingEvents, event)) {
    // Kept until one of the ending events puts it back.
    if (window) savedStatusText_ = window->GetStatusText();
    return true;
  }
  if (ListenerEventIn(kStatusRestoringEvents, event)) {
    if (window) window->SetStatusText(savedStatusText_);
    return true;
  }
  CFileView* local = CFileView::ProgramFileView();
  CSiteFileView* remote = ListenerWindowRemoteView();
  switch (event) {
    case kTransferBeforePut:
      if (!window) return true;
      // The old setting is read before drawing is turned off, so a tree that was already not
      // redrawing is left that way after the put.
      if (local) savedLocalRedraw_ = window->GetFileViewRedraw(*local);
      if (remote) savedRemoteRedraw_ = window->GetFileViewRedraw(*remote);
      if (local) window->SetFileViewRedraw(*local, false);
      if (remote) window->SetFileViewRedraw(*remote, false);
      return true;
    case kTransferAfterPut:
      if (!window) return true;
      if (local) window->SetFileViewRedraw(*local, savedLocalRedraw_);
      if (remote) window->SetFileViewRedraw(*remote, savedRemoteRedraw_);
      return true;
    case kTransferWorkingFolder:
      if (window) window->RememberRemoteFolder(manager.text5);
      return true;
    case kTransferAskWorkingFolder:
      // The answer travels back to the sender in text5, the field that brought the folder in when
      // it was remembered.
      if (window) manager.text5 = window->RememberedRemoteFolder();
      return true;
    case kTransferSkippedFiles:
      if (window) window->ShowSkippedFiles(manager.skippedFiles);
      return true;
    case kTransferConnectionChecked: return true;
    case kTransferSiteNoticed:
      // The frame may exist without a window, so its handle is tested before the message is sent.
      // The site is named by its index in the list.
      if (CWnd* frame = CSites::Get().GetSiteFrame(); frame && frame->m_hWnd) {
        const int index = IndexOfSite(CSites::Get(), manager.site);
        ::SendMessageW(frame->m_hWnd, kSiteWindowSiteNoticeMessage, static_cast<WPARAM>(index), 0);
      }
      return true;
    case kTransferConnectionInPlace:
    case kTransferConnectErrorShown:
      if (window) window->RepaintFilesPanel();
      return true;
    case kTransferConnectFailed: {
      auto* main = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
      // Tested for first because SW_RESTORE would also bring a maximised window down to its normal
      // size.
      if (main && main->m_hWnd && IsIconic(main->m_hWnd)) main->ShowWindow(SW_RESTORE);
      return true;
    }
    case 61:
      // Opens the panel only when no site window exists; one already open keeps its view mode.
      if (!CSites::Get().GetSiteFrame()) ShowSiteFilesPanel(kListenerOpenedViewMode);
      return true;
    case kTransferConnectionDropped: ConnectionLost(manager); return true;
    case kTransferFolderNotFoundAction: EditSiteAfterFailedConnect(); return true;
    case kTransferAskConnectAllowed: KeepActiveView(manager); return true;
    case kTransferConnectAttempted: GiveActiveViewBack(manager); return true;
    default: return false;
  }
}

// Shows the loss in the status text. The message box is added just for the compact panel, and the
// repaint when the manager has no site.
void SiteListener::ConnectionLost(TransferManager& manager) {
  SiteWindowLink* window = CurrentSiteWindowLink();
  if (!window) return;
  window->SetStatusText(LookupNumberedString(kListenerNotConnectedText));
  if (!manager.site) window->RepaintFilesPanel();
  if (window->IsInCompactPanel()) {
    CString text;
    AppMessageBox(nullptr, GetLocalizedString(text, kListenerConnectionLostKey), MB_OK, 0);
  }
}

void SiteListener::EditSiteAfterFailedConnect() {
  SiteWindowLink* window = CurrentSiteWindowLink();
  auto* remote = dynamic_cast<CRemFileView*>(ListenerWindowRemoteView());
  if (!window || !remote) return;
  // Lowered while the definition is edited and raised again at the end, so the steps between must
  // not return early.
  remote->refreshGuard = FALSE;
  // The definition's own operations need the gate free while it is open.
  const bool running = window->IsOperationInProgress();
  // The gate is opened only if it was closed, and closed again under the same condition, so it
  // ends as it was found.
  if (running) window->SetOperationInProgress(false);
  window->EditSiteDefinition();
  if (running) window->SetOperationInProgress(true);
  remote->refreshGuard = TRUE;
}

// Remembers the focused view and tree window for GiveActiveViewBack, which runs once the connect
// has been attempted.
void SiteListener::KeepActiveView(TransferManager& manager) {
  if (SiteWindowLink* window = CurrentSiteWindowLink()) {
    savedActiveView_ = window->FocusedView();
    savedFocusWindow_ = window->FocusedTreeWindow();
    // The answer starts as allowed. The case below may turn it to 0 and so has to come after this.
    manager.connectAllowed() = 1;
  }
  auto* remote = dynamic_cast<CRemFileView*>(ListenerWindowRemoteView());
  // The sender's first data word forbids the refresh.
  if (!manager.site && remote && remote->Tree()->m_hWnd && remote->Tree()->GetCount() == 0 && !manager.data[0]) {
    // Without a site and with an empty server tree, the view is told to update itself, and the
    // connect that was asked about is refused.
    remote->OnUpdate(nullptr, 1, nullptr);
    manager.connectAllowed() = 0;
  }
}

void SiteListener::GiveActiveViewBack(TransferManager& manager) {
  SiteWindowLink* window = CurrentSiteWindowLink();
  if (!window) return;
  // The pair is put back even when the window is not the active frame; moving the real focus is
  // left to the next step, so that it isn't pulled from another window.
  window->SetFocusedPair(savedFocusWindow_, savedActiveView_);
  if (window->IsActiveFrame() && savedActiveView_) {
    window->ActivateFocusedView();
    savedActiveView_->SetFocus();
  }
  if (!manager.site) window->RepaintFilesPanel();
}

// The first event finds the open page and keeps it in document_; the other two act on that page,
// so the question has to come before them. With no page open they do nothing and still answer
// true.
bool SiteListener::HandleDocumentEvent(TransferManager& manager, int event) {
  switch (event) {
    case kTransferAskOpenWithChanges:
      document_ = GetSiteCacheHost().FindOpenDocument(manager.text2);
      // Answers 1 only for a page that is open and has unsaved changes.
      manager.openWithChanges() = document_ && document_->IsModified() ? 1 : 0;
      return true;
    case kTransferOverwriteAgreed:
      if (document_) ReloadFromFile(*document_, -1, -1);
      return true;
    case kTransferSaveBeforePut:
      if (document_) document_->SaveModified();
      return true;
    default: return false;
  }
}
