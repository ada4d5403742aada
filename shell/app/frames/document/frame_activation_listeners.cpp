#include "shell/app/frames/document/frame_activation_listeners.h"

#include <utility>
#include <vector>

namespace {

struct ActivationListenerEntry {
  int cookie;
  FrameActivationListener listener;
};

std::vector<ActivationListenerEntry>& ActivationListenerEntries() {
  static std::vector<ActivationListenerEntry> entries;
  return entries;
}

int g_nextActivationListenerCookie = 1;

}  // namespace

int AddFrameActivationListener(FrameActivationListener listener) {
  const int cookie = g_nextActivationListenerCookie++;
  ActivationListenerEntries().push_back({cookie, std::move(listener)});
  return cookie;
}

void RemoveFrameActivationListener(int cookie) {
  auto& entries = ActivationListenerEntries();
  std::erase_if(entries, [cookie](const ActivationListenerEntry& entry) { return entry.cookie == cookie; });
}

int NotifyFrameActivation(CorvelFrame* frame, BOOL active) {
  // A listener may remove itself (or another) while it is asked.
  const std::vector<ActivationListenerEntry> entries = ActivationListenerEntries();
  for (const ActivationListenerEntry& entry : entries)
    if (const int answer = entry.listener(frame, active); answer != 0) return answer;
  return 0;
}
