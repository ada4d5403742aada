// A masked image button that, while told to animate, shows a run of frame
// pictures in turn instead of its own picture: a timer repaints it and each
// paint draws the current frame and moves on. The first pass plays every
// frame, later passes loop from the loop start to the last, so an opening
// is shown once.
#pragma once

#include <memory>
#include <vector>

#include "shell/controls/buttons/button_bitmap_masked.h"

inline constexpr UINT_PTR kAnimationTimer = 2;
inline constexpr UINT kAnimationIntervalMs = 50;

class CButtonBitmapAnimated : public CButtonBitmapMasked {
 public:
  explicit CButtonBitmapAnimated(CWnd* parent = nullptr);
  ~CButtonBitmapAnimated() override;

  // A slot per picture (each holds its own reference); FALSE only when the
  // slots cannot be had.
  BOOL SetFrames(CorvelURLObject* const* images, int count, int firstLoopFrame);
  // Restarts from frame 0 (keeping a running timer); the timer id, or the
  // non-zero destroyed flag once the window is going.
  int StartAnimation();
  void StopAnimation();
  void Paint(CDC* dc, RECT rect, BOOL pressed, BOOL disabled) override;

  std::vector<std::unique_ptr<CResourceBitmap>> frames;
  int frameCount = 0;
  int loopStart = 0;
  int currentFrame = 0;
  int timerId = 0;
  int isDestroyed = 0;
  int isFirstPass = 0;

 protected:
  void OnTimer(UINT_PTR id) override;
  void OnDestroy() override;

  DECLARE_MESSAGE_MAP()
};
