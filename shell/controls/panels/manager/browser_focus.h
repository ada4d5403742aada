// The embedded browser's notifications as the panel manager hears them.
// Kind 7 with a non-zero argument says the browser took the keyboard focus,
// and panels that need the editor's focus are disabled then. The browser
// of the active document frame broadcasts them; the manager listens to one
// browser at a time.
#pragma once

#include "foundation/support/listener.h"

struct BrowserNotice {
  int kind = 0;
  long argument = 0;
};

constexpr int kBrowserFocusNotice = 7;

using BrowserBroadcaster = Broadcaster<void*, BrowserNotice>;

class CFloaterManager;

class BrowserFocusListener : public Listener<void*, BrowserNotice> {
 public:
  explicit BrowserFocusListener(CFloaterManager& manager) : manager_(manager) {}
  // Moves the listener to that browser's notifications.
  void Follow(BrowserBroadcaster* browser);
  BrowserBroadcaster* Followed() const { return followed_; }
  int ListenToMessage(void* sender, BrowserNotice notice) override;

 private:
  CFloaterManager& manager_;
  BrowserBroadcaster* followed_ = nullptr;
};
