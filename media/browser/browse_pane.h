// BrowsePane: an editor frame's browse pane, the FrameBrowser the frame
// asks for, served by a page browser (type 1). The browser's status, busy,
// title, back-and-forward (told again for every page reached), focus,
// new-window and load-complete notifications reach the frame's listeners
// (its status bar, throbber and toolbars) as the frame's own; the focus also
// reaches the floating panels, which then give way to it.
#pragma once

#include <memory>

#include "media/browser/tl_browser.h"
#include "shell/app/frames/document/frame_browser.h"
#include "shell/controls/panels/manager/browser_focus.h"

class BrowsePane : public FrameBrowser, private TLBrowserListener {
 public:
  explicit BrowsePane(std::unique_ptr<TLBrowser> browser);
  ~BrowsePane() override;

  bool IsBusy() const override { return browser_->IsBusy() != FALSE; }
  void Stop() override { browser_->Stop(); }
  CString CurrentAddress() const override;
  CString Title() const override;
  CString StatusText() const override;
  CString PageSource() const override {
    CString source;
    browser_->GetSource(source);
    return source;
  }
  void Navigate(const CString& address) override { browser_->Navigate(address, 0); }
  CWnd* ViewWindow() const override;
  bool CreateViewWindow(CWnd* frame, UINT id, const RECT& rect, CDocument* document) override;
  void SetSilent(bool silent) override { browser_->SetSilent(silent ? TRUE : FALSE); }
  bool DrawInto(CDC* dc, const RECT& rect) override { return browser_->DrawContent(dc, &rect) != FALSE; }
  void Print() override { browser_->Print(); }
  void PrintPreview() override { browser_->PrintPreview(); }
  void PageSetup() override { browser_->PageSetup(); }

  TLBrowser* Browser() const { return browser_.get(); }
  BrowserBroadcaster& FocusNotices() { return focusNotices_; }

 private:
  int ListenToMessage(TLBrowser* browser, const long& value) override;

  std::unique_ptr<TLBrowser> browser_;
  BrowserBroadcaster focusNotices_;
};

// A frame's browse pane; null when no browser can be made.
std::unique_ptr<FrameBrowser> MakeBrowsePane(CWnd* frame);
// The page browser behind a frame's browser; null for another kind.
TLBrowser* PageBrowserOf(FrameBrowser* browser);
