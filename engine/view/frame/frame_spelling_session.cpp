/*
 * Makes a frame's spelling session on first request through an installable hook; the frame keeps
 * ownership.
 */
#include "engine/view/frame/frame_spelling_session.h"

#include "engine/view/frame/corvel_frame.h"

FrameSpellingHooks& GetFrameSpellingHooks() {
  static FrameSpellingHooks hooks;
  return hooks;
}

FrameSpellingSession* CorvelFrame::GetSpellingSession() {
  // Without a maker the session stays null, and the next call tries again.
  if (!spellingSession_)
    if (const auto make = GetFrameSpellingHooks().makeSession) spellingSession_ = make(this);
  return spellingSession_.get();
}
