// A progress bar for work whose amount cannot be told: while running it
// draws diagonal stripes that move one pixel every tick of its timer.
#pragma once

#include "platform/afx/common_ctrls.h"
#include "platform/gdi/afxgdi.h"

constexpr UINT_PTR kProgressStripeTimer = 100;
constexpr UINT kProgressStripeMs = 25;
constexpr int kProgressStripePeriod = 20;

class CIndeterminateProgressCtrl : public CProgressCtrl {
 public:
  CIndeterminateProgressCtrl();

  void SetRunning(bool running);
  bool IsRunning() const { return running_; }
  int Phase() const { return phase_; }

 protected:
  void OnPaint() override;
  void OnTimer(UINT_PTR id) override;
  BOOL OnEraseBkgnd(CDC* dc) override;

  DECLARE_MESSAGE_MAP()

 private:
  void RedrawNow();
  void DrawStripes(CDC& dc, const RECT& client) const;

  int phase_ = 0;
  bool running_ = false;
  COLORREF penColor_;
  CPen pen_;
};
