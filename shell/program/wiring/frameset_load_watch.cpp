/*
 * Records from the browser's notices whether it is busy and whether the awaited address has
 * completed, while Wait pumps messages until that settles.
 */
#include "shell/program/wiring/frameset_load_watch.h"

#include "platform/base/time/clock.h"
#include "workflow/workspace/pages/program_pages.h"

FramesetLoadWatch::FramesetLoadWatch(TLBrowser& browser, const CString& address)
    : address_(address), busy_(browser.IsBusy()) {
  ListenTo(&browser.Listeners());
}

int FramesetLoadWatch::ListenToMessage(TLBrowser* browser, const long& notice) {
  if (!browser) return 0;
  if (notice == BusyChanged) busy_ = browser->IsBusy();
  if (notice != DocumentComplete) return 0;
  CString loaded;
  browser->GetURL(loaded);
  if (URLsEqual(loaded, address_)) loaded_ = true;
  return 0;
}

void FramesetLoadWatch::Wait(DWORD limitMs, const std::function<bool()>& pump) {
  const DWORD start = ::GetTickCount();
  while (!loaded_) {
    // Unsigned subtraction survives the tick count's wrap: from 0xFFFFFFF0 to 0x10 gives 32 ms.
    if (::GetTickCount() - start >= limitMs && !busy_) return;
    if (pump()) return;
  }
}
