// The embedded browser of a document frame, as far as the frame and its
// bars need it: whether it is loading, its window, where it goes, and its
// notifications (code 0: its status text changed; 1: the busy state
// changed; 3: the title changed; 5: back or forward availability changed;
// 7: its view took the focus, and the page is to be drawn afresh; 9: the
// page asks for a new window, which an answer of 2 refuses; 11: the page
// has loaded completely). The
// browser is made through the hook below, or handed in by its maker; tests
// install a double.
#pragma once

#include <memory>

#include "foundation/support/listener.h"
#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

class CDC;
class CDocument;
class CWnd;

inline constexpr long kBrowserStatusChanged = 0;
inline constexpr long kBrowserBusyChanged = 1;
inline constexpr long kBrowserTitleChanged = 3;
inline constexpr long kBrowserCommandStateChanged = 5;
inline constexpr long kBrowserRefreshView = 7;
inline constexpr long kBrowserNewWindow = 9;
inline constexpr long kBrowserDocumentComplete = 11;
inline constexpr int kBrowserRefuseNewWindow = 2;
// The child id of the browser's window in its frame.
inline constexpr UINT kBrowserViewId = 59649;

class FrameBrowser {
 public:
  virtual ~FrameBrowser() = default;
  virtual bool IsBusy() const = 0;
  // Stops loading.
  virtual void Stop() = 0;
  // The address the browser shows.
  virtual CString CurrentAddress() const { return CString(); }
  virtual CString Title() const { return CString(); }
  // The text the browser shows for the link under the mouse.
  virtual CString StatusText() const { return CString(); }
  // The markup of the page shown, as the browser read it.
  virtual CString PageSource() const { return CString(); }
  virtual void Navigate(const CString& /*address*/) {}
  // The browser's window in the frame; null until it is made.
  virtual CWnd* ViewWindow() const { return nullptr; }
  // Makes that window as a visible child of the frame, showing the
  // document; false when it cannot be made.
  virtual bool CreateViewWindow(CWnd* /*frame*/, UINT /*id*/, const RECT& /*rect*/, CDocument* /*document*/) {
    return false;
  }
  // Script errors of the page ask nothing of the user.
  virtual void SetSilent(bool /*silent*/) {}
  // Draws the page as shown into rect of dc; false when nothing was drawn.
  virtual bool DrawInto(CDC* /*dc*/, const RECT& /*rect*/) { return false; }
  virtual void Print() {}
  virtual void PrintPreview() {}
  virtual void PageSetup() {}
  Broadcaster<FrameBrowser*, long>& Notifications() { return notifications_; }

 private:
  Broadcaster<FrameBrowser*, long> notifications_;
};

struct FrameBrowserHooks {
  // A document frame's browser, before its window exists. Null (or a null
  // answer): the frame has no browser.
  std::unique_ptr<FrameBrowser> (*makeBrowser)(CWnd* frame) = nullptr;
};

FrameBrowserHooks& GetFrameBrowserHooks();
