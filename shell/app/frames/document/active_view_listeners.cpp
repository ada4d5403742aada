/*
 * Keeps one program-wide list of listeners and passes each newly active view to them in the order
 * they were added.
 */
#include "shell/app/frames/document/active_view_listeners.h"

#include <utility>

#include "shell/app/frames/document/cookie_listeners.h"

namespace {

CookieListeners<ActiveViewListener>& ActiveViewListeners() {
  static CookieListeners<ActiveViewListener> listeners;
  return listeners;
}

}  // namespace

int AddActiveViewListener(ActiveViewListener listener) { return ActiveViewListeners().Add(std::move(listener)); }

void RemoveActiveViewListener(int cookie) { ActiveViewListeners().Remove(cookie); }

// Walks a copy, so a listener removed during the round is still called in it.
void NotifyActiveView(CView* view) {
  for (const ActiveViewListener& listener : ActiveViewListeners().Snapshot()) listener(view);
}
