// A button that shows a still picture, or, while animated, its frames one
// per timer tick: the first pass from frame 0, later passes from the loop
// start, so the opening frames show only once.
#pragma once

#include <vector>

#include "platform/afx/wnd.h"

class CorvelURLObject;

inline constexpr UINT_PTR kAnimationTimer = 2;
inline constexpr UINT kAnimationIntervalMs = 50;

// The frame after current, of count frames.
int NextAnimationFrame(int current, int count, int loopStart);

class AnimatedImageButton : public CWnd {
 public:
  ~AnimatedImageButton() override;

  // Holds a reference to each picture; the first is also the still one.
  void SetFrames(const std::vector<CorvelURLObject*>& frames, int loopStart);
  void StartAnimation();
  void StopAnimation();
  bool IsAnimating() const { return animating_; }
  int CurrentFrame() const { return current_; }
  int FrameCount() const { return static_cast<int>(frames_.size()); }
  // How often the animation has been started (the timer set).
  int Starts() const { return starts_; }

 protected:
  void OnPaint() override;
  void OnTimer(UINT_PTR id) override;
  void OnLButtonUp(UINT flags, CPoint point) override;

  DECLARE_MESSAGE_MAP()

 private:
  void ReleaseFrames();

  std::vector<CorvelURLObject*> frames_;
  int loopStart_ = 0;
  int current_ = 0;
  bool animating_ = false;
  int starts_ = 0;
};
