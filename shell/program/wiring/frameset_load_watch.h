// A frameset handed over for editing is shown in the window's browser
// before the user is asked which of its frames to edit: the wait while the
// browser loads it.
#pragma once

#include <functional>

#include "media/browser/tl_browser.h"
#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

class FramesetLoadWatch final : public TLBrowserListener {
 public:
  // Made before the browser is sent to the address: it hears that load,
  // not one the browser was still busy with before (the start page, at
  // start-up).
  FramesetLoadWatch(TLBrowser& browser, const CString& address);
  int ListenToMessage(TLBrowser* browser, const long& notice) override;

  // Pumps messages through pump (true: the loop is to end, as when the
  // browser's window closed) until the page at the address has loaded or
  // limitMs have passed, and past the limit while the browser still
  // fetches it: the user chooses among the frames that page names, and a
  // busy machine may take longer than the limit to read and show it.
  void Wait(DWORD limitMs, const std::function<bool()>& pump);
  bool Loaded() const { return loaded_; }

 private:
  CString address_;
  bool loaded_ = false;
  bool busy_ = false;
};
