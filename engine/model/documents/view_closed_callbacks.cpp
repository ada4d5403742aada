/*
 * Keeps one process-wide list of callbacks and calls them, in the order they were registered, with
 * a view being closed.
 */
#include "engine/model/documents/view_closed_callbacks.h"

#include <algorithm>
#include <vector>

namespace {

struct Registration {
  ViewClosedCallback* callback;
  void* owner;
};

std::vector<Registration>& Registrations() {
  // Built on first use, so registering works during static initialization too.
  static std::vector<Registration> registrations;
  return registrations;
}

bool IsRegistered(ViewClosedCallback* callback) {
  const auto& all = Registrations();
  return std::any_of(all.begin(), all.end(), [&](const Registration& r) { return r.callback == callback; });
}

}  // namespace

void AddViewClosedCallback(ViewClosedCallback* callback, void* owner) {
  if (callback && !IsRegistered(callback)) Registrations().push_back({callback, owner});
}

void RemoveViewClosedCallback(ViewClosedCallback* callback) {
  auto& all = Registrations();
  all.erase(std::remove_if(all.begin(), all.end(), [&](const Registration& r) { return r.callback == callback; }),
            all.end());
}

void NotifyViewClosed(CView* view) {
  // Callbacks removed by an earlier one in this pass are not called.
  const std::vector<Registration> snapshot = Registrations();
  // The loop runs over a copy because a callback may change the list; one added meanwhile waits
  // for the next view.
  for (const Registration& r : snapshot) {
    if (IsRegistered(r.callback)) r.callback->OnViewClosed(view);
  }
}
