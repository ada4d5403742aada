// The embedded browser of a document frame, as far as the frame's bars
// need it: whether it is loading, and its notifications (code 1: the busy
// state changed, 3: the title changed, 7: the page is to be drawn afresh).
// The browser itself is made by the workspace; tests hand in a double.
#pragma once

#include "foundation/support/listener.h"
#include "platform/base/strings/cstring.h"

inline constexpr long kBrowserBusyChanged = 1;
inline constexpr long kBrowserTitleChanged = 3;
inline constexpr long kBrowserRefreshView = 7;

class FrameBrowser {
 public:
  virtual ~FrameBrowser() = default;
  virtual bool IsBusy() const = 0;
  // Stops loading.
  virtual void Stop() = 0;
  // Takes the workspace back to the welcome page, in browse state.
  virtual void GoToWelcomePage() = 0;
  // The address the browser shows.
  virtual CString CurrentAddress() const { return CString(); }
  Broadcaster<FrameBrowser*, long>& Notifications() { return notifications_; }

 private:
  Broadcaster<FrameBrowser*, long> notifications_;
};
