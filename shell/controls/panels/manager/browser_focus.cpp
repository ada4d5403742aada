#include "shell/controls/panels/manager/browser_focus.h"

#include "shell/controls/panels/manager/floater_manager.h"

// A browser at the address of one that went is another browser: the
// registration is made anew each time.
void BrowserFocusListener::Follow(BrowserBroadcaster* browser) {
  StopListeningToAll();
  followed_ = browser;
  if (browser) ListenTo(browser);
}

int BrowserFocusListener::ListenToMessage(void*, BrowserNotice notice) {
  if (notice.kind == kBrowserFocusNotice && notice.argument != 0) manager_.SetFloatersDisabled(0, 1);
  return 0;
}
