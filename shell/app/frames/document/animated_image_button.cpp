/*
 * Draws a button from a list of pictures and steps through them while animated. The timer only
 * forces a repaint; OnPaint draws the current frame and then advances, so a repaint from another
 * cause also moves the animation on. The button holds a reference to each picture until the list
 * is replaced or the button is destroyed.
 */
#include "shell/app/frames/document/animated_image_button.h"

#include "foundation/drawing/dc32.h"
#include "foundation/urls/url_object.h"
#include "platform/afx/msg_map.h"
#include "platform/win/paint/window_paint.h"

// With 5 frames and loop start 2 the order is 0, 1, 2, 3, 4, 2, 3, 4. A loop start beyond the last
// frame falls back to 0, as does an empty list.
int NextAnimationFrame(int current, int count, int loopStart) {
  if (count <= 0) return 0;
  const int next = current + 1;
  return next < count ? next : (loopStart < count ? loopStart : 0);
}

BEGIN_MESSAGE_MAP(AnimatedImageButton, CWnd)
ON_WM_PAINT()
ON_WM_TIMER()
ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

AnimatedImageButton::~AnimatedImageButton() { ReleaseFrames(); }

void AnimatedImageButton::ReleaseFrames() {
  for (CorvelURLObject* frame : frames_) frame->Release();
  frames_.clear();
}

void AnimatedImageButton::SetFrames(const std::vector<CorvelURLObject*>& frames, int loopStart) {
  ReleaseFrames();
  for (CorvelURLObject* frame : frames) {
    if (!frame) continue;
    frame->AddRef();
    frames_.push_back(frame);
  }
  loopStart_ = loopStart;
  // Back to 0 because the old index may lie past the end of a shorter list.
  current_ = 0;
}

void AnimatedImageButton::StartAnimation() {
  // A second start neither rewinds the animation nor adds to the count.
  if (animating_) return;
  animating_ = true;
  current_ = 0;
  ++starts_;
  SetTimer(kAnimationTimer, kAnimationIntervalMs, nullptr);
}

void AnimatedImageButton::StopAnimation() {
  if (!animating_) return;
  animating_ = false;
  KillTimer(kAnimationTimer);
  current_ = 0;
  Invalidate();
}

void AnimatedImageButton::OnTimer(UINT_PTR id) {
  if (id != kAnimationTimer) return CWnd::OnTimer(id);
  Invalidate(FALSE);
  // Paints at once, so that each tick shows its frame instead of waiting for the queue.
  UpdateWindow();
}

void AnimatedImageButton::OnPaint() {
  PAINTSTRUCT paint;
  HDC target = ::BeginPaint(m_hWnd, &paint);
  RECT client;
  GetClientRect(&client);
  if (target && !frames_.empty()) {
    CDC32 dc;
    dc.Attach(target);
    CorvelURLObject* picture = frames_[static_cast<size_t>(animating_ ? current_ : 0)];
    SIZE size{};
    picture->GetSize(&size);
    picture->Draw(&dc, client, RECT{0, 0, size.cx, size.cy}, FALSE);
    // The context belongs to BeginPaint and EndPaint, so the wrapper must let go of it before it
    // is destroyed.
    dc.Detach();
  }
  ::EndPaint(m_hWnd, &paint);
  // Each picture drawn moves the animation on.
  if (animating_) current_ = NextAnimationFrame(current_, FrameCount(), loopStart_);
}

void AnimatedImageButton::OnLButtonUp(UINT, CPoint) {
  // A zero high word is the click notification, so the parent sees an ordinary command with this
  // button's id.
  if (CWnd* parent = GetParent()) parent->SendMessage(WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID()), 0);
}
