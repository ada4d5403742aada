// A document frame's browse mode: its embedded browser, made on first use,
// shown instead of the head and design rows.
#include "engine/document/core/corvel_doc.h"
#include "platform/afx/view.h"
#include "platform/base/system/show_window.h"
#include "shell/app/corvel_app.h"
#include "shell/app/frames/document/cz_corvel_frame.h"
#include "shell/app/frames/managers/corvel_doc_manager.h"

namespace {

// Set while a browser window is being made: its creation may lay the frame
// out, which must not make another.
bool g_creatingBrowserWindow = false;

}  // namespace

// Forgetting the document takes the address of rememberedDocument_ off its watched pointers, so
// the document isn't left holding the address of a member that is gone.
CZCorvelFrame::~CZCorvelFrame() { RememberDocument(nullptr); }

// The member's own address is registered with the document, so the old document must let go of it
// before the member is overwritten. Remembering the same document twice still leaves one
// registration.
void CZCorvelFrame::RememberDocument(CorvelDoc* document) {
  if (rememberedDocument_ != nullptr) rememberedDocument_->GetWatchedPointers().Remove(&rememberedDocument_);
  rememberedDocument_ = document;
  if (document != nullptr) document->GetWatchedPointers().Add(&rememberedDocument_);
}

// Works in two stages: the browser object is made even when create is false, its window only when
// create is true. The result can be null, or a browser whose ViewWindow() is null; a later call
// with create true then tries the window again.
FrameBrowser* CZCorvelFrame::GetBrowser(bool create) {
  if (browser_ == nullptr) {
    const auto make = GetFrameBrowserHooks().makeBrowser;
    ownedBrowser_ = make != nullptr ? make(this) : nullptr;
    if (!ownedBrowser_) return nullptr;
    SetBrowser(ownedBrowser_.get());
  }
  if (!create || browser_->ViewWindow() != nullptr || g_creatingBrowserWindow) return browser_;
  g_creatingBrowserWindow = true;
  const bool made = browser_->CreateViewWindow(this, kBrowserViewId, RECT{0, 0, 50, 50}, GetActiveDocument());
  g_creatingBrowserWindow = false;
  if (CWnd* window = made ? browser_->ViewWindow() : nullptr) {
    window->SendMessage(WM_INITIALUPDATE);
    // The window starts hidden because a call such as GetBrowserTitle can make it in edit mode;
    // SetViewMode decides when it shows.
    window->ShowWindow(SW_HIDE);
    RecalcLayout();
    statusBar_.AttachToFrameBrowser(browser_);
  }
  return browser_;
}

CString CZCorvelFrame::GetBrowserTitle() {
  FrameBrowser* browser = GetBrowser(true);
  return browser != nullptr ? browser->Title() : CString();
}

void CZCorvelFrame::SetViewMode(int mode, bool relayoutOnly) {
  if (GetViewMode() == kBrowseViewMode && mode == kEditViewMode) {
    // The browser leaves the page it showed for the program's neutral one.
    if (FrameBrowser* browser = GetBrowser(true)) browser->Navigate(FormatProgramPath());
  }
  if (GetViewMode() == kEditViewMode && mode == kBrowseViewMode)
    RememberDocument(dynamic_cast<CorvelDoc*>(GetActiveDocument()));
  // Comes after both tests above, which compare the mode being left with the new one.
  NoteViewMode(mode);
  if (::IsWindow(statusBar_.m_hWnd)) statusBar_.ResetPanes();
  OnUpdateFrameTitle(TRUE);
  if (relayoutOnly) {
    RecalcLayout();
    return;
  }
  // Reads browser_ directly, so choosing what to show doesn't make a browser.
  CWnd* browserWindow = browser_ != nullptr ? browser_->ViewWindow() : nullptr;
  CWnd* rows = headSplitter_ && ::IsWindow(headSplitter_->m_hWnd) ? headSplitter_.get() : nullptr;
  CWnd* shown = mode == kBrowseViewMode ? browserWindow : rows;
  CWnd* hidden = mode == kBrowseViewMode ? rows : browserWindow;
  if (hidden != nullptr) hidden->ShowWindow(SW_HIDE);
  if (shown != nullptr) {
    shown->ShowWindow(SW_SHOWNA);
    shown->Invalidate();
  }
}

void CZCorvelFrame::ReadViewSettings() {
  const CorvelApp* app = GetCorvelApp();
  codeViewActive_ = ReadFrameRowSettings(pl::AppProfile(), app != nullptr && app->launchAndAdminister).codeViewActive;
}
