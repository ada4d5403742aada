/*
 * Adapts a page browser to the interface an editor frame expects. Calls from the frame are
 * forwarded to the browser, and the browser's notifications come back through ListenToMessage,
 * which broadcasts them under the frame's own codes. The pane owns the browser and listens to it
 * from construction to destruction.
 */
#include "media/browser/browse_pane.h"

#include "platform/afx/view.h"

// The browser must not be null, since its listener list is used at once; MakeBrowsePane checks
// this first.
BrowsePane::BrowsePane(std::unique_ptr<TLBrowser> browser) : browser_(std::move(browser)) {
  ListenTo(&browser_->Listeners());
}

// The browser goes before the view window, which goes with the frame.
BrowsePane::~BrowsePane() { StopListeningToAll(); }

CString BrowsePane::CurrentAddress() const {
  CString address;
  browser_->GetURL(address);
  return address;
}

CString BrowsePane::Title() const {
  CString title;
  browser_->GetTitle(title);
  return title;
}

CString BrowsePane::StatusText() const {
  CString text;
  browser_->GetStatusText(text);
  return text;
}

// Null both before a view exists and when the view object has no live window, so callers get a
// usable window or nothing.
CWnd* BrowsePane::ViewWindow() const {
  CView* view = browser_->GetView();
  return view && ::IsWindow(view->m_hWnd) ? view : nullptr;
}

bool BrowsePane::CreateViewWindow(CWnd* frame, UINT id, const RECT& rect, CDocument*) {
  return browser_->CreateView(kPageBrowser, WS_CHILD | WS_VISIBLE, rect, frame, id, nullptr) != FALSE;
}

int BrowsePane::ListenToMessage(TLBrowser*, const long& value) {
  switch (value) {
    case StatusTextChanged: Notifications().Broadcast(this, kBrowserStatusChanged); break;
    case BusyChanged: Notifications().Broadcast(this, kBrowserBusyChanged); break;
    case TitleChanged: Notifications().Broadcast(this, kBrowserTitleChanged); break;
    case CommandStateChanged:
    // A page reached changes what the bars show, its address first, even
    // when Back and Forward stay as they were.
    case NavigateComplete: Notifications().Broadcast(this, kBrowserCommandStateChanged); break;
    // Focus is told twice: to the frame's listeners first, then through the separate broadcaster
    // that others subscribe to by FocusNotices.
    case FocusGained:
      Notifications().Broadcast(this, kBrowserRefreshView);
      focusNotices_.Broadcast(this, BrowserNotice{kBrowserFocusNotice, 1});
      break;
    // The only case that hands the listeners' answer back to the browser; the others return 0
    // whatever the listeners say.
    case NewWindow: return Notifications().Broadcast(this, kBrowserNewWindow);
    case DocumentComplete: Notifications().Broadcast(this, kBrowserDocumentComplete); break;
    default: break;
  }
  return 0;
}

std::unique_ptr<FrameBrowser> MakeBrowsePane(CWnd*) {
  std::unique_ptr<TLBrowser> browser(CreateTLBrowser(kPageBrowser, 0, FALSE));
  if (!browser) return nullptr;
  return std::make_unique<BrowsePane>(std::move(browser));
}

// The cast gives null for a null browser as well as for another kind.
TLBrowser* PageBrowserOf(FrameBrowser* browser) {
  auto* pane = dynamic_cast<BrowsePane*>(browser);
  return pane ? pane->Browser() : nullptr;
}
