// The short animation of a document frame's toolbar row when the
// workspace switches between browsing and editing: a snapshot of the row
// blended in or out over the frame's background in 17 steps, about 21 ms
// apart, after which the row is shown or hidden.
#pragma once

#include <vector>

#include "platform/afx/wnd.h"

inline constexpr int kFadeStepDelayMs = 21;

// 0, 16, ... 240, then 255: the alpha of each step.
std::vector<int> FadeAlphaSteps();

class FaderWnd : public CWnd {
 public:
  // Covers the target inside the frame, on top; band is the height of the
  // gradient band at the top.
  BOOL Start(CWnd* frame, CWnd* target, bool fadeIn, int bandHeight);
  // Runs the steps and ends with the target shown (fade in) or hidden.
  void Run();
  // The alpha drawn at each step and the tick at which it was drawn.
  const std::vector<int>& DrawnAlphas() const { return drawnAlphas_; }
  const std::vector<ULONGLONG>& StepTicks() const { return stepTicks_; }

 private:
  void DrawBackground(HDC dc, const RECT& area) const;

  CWnd* target_ = nullptr;
  bool fadeIn_ = true;
  int bandHeight_ = 0;
  std::vector<int> drawnAlphas_;
  std::vector<ULONGLONG> stepTicks_;
};
