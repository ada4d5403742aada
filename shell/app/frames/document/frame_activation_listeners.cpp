/*
 * Keeps a single listener list, made on first use, behind functions that add to it, remove from it
 * by cookie and notify it.
 */
#include "shell/app/frames/document/frame_activation_listeners.h"

#include <utility>

#include "shell/app/frames/document/cookie_listeners.h"

namespace {

CookieListeners<FrameActivationListener>& ActivationListeners() {
  static CookieListeners<FrameActivationListener> listeners;
  return listeners;
}

}  // namespace

int AddFrameActivationListener(FrameActivationListener listener) {
  return ActivationListeners().Add(std::move(listener));
}

void RemoveFrameActivationListener(int cookie) { ActivationListeners().Remove(cookie); }

// Listeners after the one that answers do not hear of this change.
int NotifyFrameActivation(CorvelFrame* frame, BOOL active) {
  for (const FrameActivationListener& listener : ActivationListeners().Snapshot())
    if (const int answer = listener(frame, active); answer != 0) return answer;
  return 0;
}
