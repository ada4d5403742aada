#include "shell/app/frames/document/active_view_listeners.h"

#include <utility>
#include <vector>

namespace {

struct ActiveViewListenerEntry {
  int cookie;
  ActiveViewListener listener;
};

std::vector<ActiveViewListenerEntry>& ActiveViewListenerEntries() {
  static std::vector<ActiveViewListenerEntry> entries;
  return entries;
}

int g_nextActiveViewListenerCookie = 1;

}  // namespace

int AddActiveViewListener(ActiveViewListener listener) {
  const int cookie = g_nextActiveViewListenerCookie++;
  ActiveViewListenerEntries().push_back({cookie, std::move(listener)});
  return cookie;
}

void RemoveActiveViewListener(int cookie) {
  std::erase_if(ActiveViewListenerEntries(),
                [cookie](const ActiveViewListenerEntry& entry) { return entry.cookie == cookie; });
}

void NotifyActiveView(CView* view) {
  // A listener may remove itself while it hears.
  const std::vector<ActiveViewListenerEntry> entries = ActiveViewListenerEntries();
  for (const ActiveViewListenerEntry& entry : entries) entry.listener(view);
}
