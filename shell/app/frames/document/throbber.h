// The small animated button at the end of a document frame's toolbar row:
// it moves while the frame's browser loads and stands still otherwise; a
// click takes the workspace back to the welcome page.
#pragma once

#include "platform/afx/control_bar.h"
#include "shell/app/frames/document/frame_browser.h"
#include "shell/controls/buttons/button_bitmap_animated.h"

inline constexpr UINT kThrobberCommand = 123;
inline constexpr int kThrobberFirstImage = 1053;
inline constexpr int kThrobberLastImage = 1069;
inline constexpr int kThrobberLoopStart = 2;

class Throbber : public CControlBar, public Listener<FrameBrowser*, long> {
 public:
  Throbber(FrameBrowser* browser, int firstImage, int lastImage, int loopStart);
  ~Throbber() override;

  BOOL CreateThrobber(CWnd* parent, UINT id);
  CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
  void OnUpdateCmdUI(CFrameWnd*, BOOL) override {}
  int ListenToMessage(FrameBrowser* sender, long code) override;

  bool IsAnimating() const { return animating != 0; }
  CButtonBitmapAnimated& Button() { return button; }
  SIZE ImageSize() const { return size; }

  BYTE animating = 0;
  CButtonBitmapAnimated button;
  SIZE size{};
  FrameBrowser* frameBrowser;
  int firstImage;
  int lastImage;
  int loopStart;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};
