/*
 * Keeps one text with the time it was set; the caller passes in every clock reading.
 */
#include "shell/app/frames/document/frame_status_message.h"

bool FrameStatusMessage::Set(const CString& text, bool lock, ULONGLONG now) {
  if (Locked()) return false;
  if (text.IsEmpty()) {
    Clear();
    return true;
  }
  text_ = text;
  setAt_ = now;
  shown_ = true;
  if (lock) lockCount_ = -1;
  return true;
}

void FrameStatusMessage::Clear() {
  text_.Empty();
  shown_ = false;
}

bool FrameStatusMessage::OnIdle(ULONGLONG now) {
  if (lockCount_ != 0 || !shown_) return false;
  // At exactly 3000 ms the text stays; 3001 clears it.
  if (now - setAt_ <= kStatusMessageLifetimeMs) return false;
  Clear();
  return true;
}
