/*
 * Advances the animation from painting, not from the timer: OnTimer only invalidates the window,
 * and Paint draws currentFrame and then steps it, so a repaint from another cause uses up a frame
 * too. The methods share timerId as the running flag. While it is zero, Paint hands over to the
 * masked button's still picture.
 */
#include "shell/controls/buttons/button_bitmap_animated.h"

#include <new>

#include "foundation/drawing/app_colors.h"

BEGIN_MESSAGE_MAP(CButtonBitmapAnimated, CButtonBitmapMasked)
ON_WM_TIMER()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CButtonBitmapAnimated::CButtonBitmapAnimated(CWnd* parent) : CButtonBitmapMasked(parent) {}

CButtonBitmapAnimated::~CButtonBitmapAnimated() = default;

BOOL CButtonBitmapAnimated::SetFrames(CorvelURLObject* const* images, int count, int firstLoopFrame) {
  std::vector<std::unique_ptr<CResourceBitmap>> made;
  try {
    made.reserve(static_cast<size_t>(count > 0 ? count : 0));
  } catch (const std::bad_alloc&) {
    return FALSE;
  }
  for (int i = 0; i < count; ++i) {
    made.push_back(std::make_unique<CResourceBitmap>());
    made.back()->SetImage(images[i]);
  }
  // The new slots replace the old ones only once they are all filled, so a failed reserve leaves
  // the earlier frames in place.
  frames = std::move(made);
  frameCount = count > 0 ? count : 0;
  // A loop start past the last frame would play nothing: loop over them all.
  loopStart = firstLoopFrame < frameCount ? firstLoopFrame : 0;
  return TRUE;
}

int CButtonBitmapAnimated::StartAnimation() {
  if (isDestroyed) return isDestroyed;
  currentFrame = 0;
  isFirstPass = 1;
  if (!timerId && SetTimer(kAnimationTimer, kAnimationIntervalMs, nullptr)) timerId = static_cast<int>(kAnimationTimer);
  return timerId;
}

void CButtonBitmapAnimated::StopAnimation() {
  if (timerId) {
    KillTimer(static_cast<UINT_PTR>(timerId));
    timerId = 0;
  }
  isFirstPass = 0;
  // timerId is already zero here, so the repaint this asks for shows the still picture.
  if (m_hWnd) Invalidate(TRUE);
}

void CButtonBitmapAnimated::OnTimer(UINT_PTR) {
  if (timerId) Invalidate(TRUE);
}

void CButtonBitmapAnimated::OnDestroy() {
  isDestroyed = 1;
  if (timerId) {
    KillTimer(static_cast<UINT_PTR>(timerId));
    timerId = 0;
  }
  CButtonBitmapMasked::OnDestroy();
}

void CButtonBitmapAnimated::Paint(CDC* dc, RECT rect, BOOL pressed, BOOL disabled) {
  // Without frames there is nothing to play: the still picture stays.
  if (!timerId || pressed || frameCount == 0) {
    CButtonBitmapMasked::Paint(dc, rect, pressed, disabled);
    return;
  }
  PushAppPalette(dc);
  CResourceBitmap& frame = *frames[static_cast<size_t>(currentFrame)];
  frame.DrawFitted(dc, rect.left + frameWidth, rect.top + frameHeight, frame.width, frame.height);
  PopAppPalette(dc);
  // With 5 frames and loopStart 2, drawing frame 4 ends the first pass; the step wraps to 0, which
  // is below 2, so frame 2 comes next.
  if (currentFrame >= frameCount - 1) isFirstPass = 0;
  currentFrame = (currentFrame + 1) % frameCount;
  if (!isFirstPass && currentFrame < loopStart) currentFrame = loopStart;
}
