/*
 * Animates the bar by a phase that its timer advances and its paint code turns into stripe
 * positions. SetRunning starts or stops the timer; each tick moves the phase, repaints at once and
 * arms the next tick. While stopped, painting and erasing go to the base class.
 */
#include "shell/controls/progress/indeterminate_progress_ctrl.h"

#include "foundation/drawing/offscreen_buffer.h"
#include "platform/afx/window_dc.h"
#include "platform/gdi/sys_colors.h"

namespace {

// Ten adjacent one-pixel lines make a band; with a period of 20 that leaves a gap as wide as the
// band.
constexpr int kStripeLines = 10;

}  // namespace

BEGIN_MESSAGE_MAP(CIndeterminateProgressCtrl, CProgressCtrl)
ON_WM_PAINT()
ON_WM_TIMER()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CIndeterminateProgressCtrl::CIndeterminateProgressCtrl()
    : penColor_(::GetSysColor(COLOR_HIGHLIGHT)), pen_(PS_SOLID, 1, penColor_) {}

void CIndeterminateProgressCtrl::SetRunning(bool running) {
  // Set before the redraw, since OnPaint and OnEraseBkgnd choose by it. A start resets the phase,
  // a stop keeps it.
  running_ = running;
  if (running_) {
    phase_ = 0;
    RedrawNow();
    SetTimer(kProgressStripeTimer, kProgressStripeMs, nullptr);
  } else {
    KillTimer(kProgressStripeTimer);
    RedrawNow();
  }
}

void CIndeterminateProgressCtrl::RedrawNow() {
  if (!m_hWnd) return;
  Invalidate(TRUE);
  UpdateWindow();
}

void CIndeterminateProgressCtrl::OnTimer(UINT_PTR id) {
  if (id != kProgressStripeTimer) {
    CProgressCtrl::OnTimer(id);
    return;
  }
  // Restarted after each redraw, so that a slow paint never piles up ticks.
  KillTimer(kProgressStripeTimer);
  // Phases run from 0 to 19; one full period looks the same as none, so the wrap does not show.
  phase_ = (phase_ + 1) % kProgressStripePeriod;
  RedrawNow();
  SetTimer(kProgressStripeTimer, kProgressStripeMs, nullptr);
}

// A running bar covers all of itself at every paint: erasing first would
// flash the face between paints.
BOOL CIndeterminateProgressCtrl::OnEraseBkgnd(CDC* dc) {
  if (running_) return TRUE;
  return CProgressCtrl::OnEraseBkgnd(dc);
}

void CIndeterminateProgressCtrl::OnPaint() {
  if (!running_) {
    CProgressCtrl::OnPaint();
    return;
  }
  CPaintDC dc(this);
  RECT client{};
  GetClientRect(&client);
  CBufferDC buffer(SIZE{client.right, client.bottom}, &dc);
  // Without a usable buffer the stripes are drawn straight to the window.
  CDC& target = buffer.IsValid() ? static_cast<CDC&>(buffer) : static_cast<CDC&>(dc);
  target.FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
  CPen* old = target.SelectObject(&pen_);
  DrawStripes(target, client);
  target.SelectObject(old);
  if (buffer.IsValid()) buffer.BlitTo(&dc, client);
}

void CIndeterminateProgressCtrl::DrawStripes(CDC& dc, const RECT& client) const {
  const int width = client.right - client.left;
  const int height = client.bottom - client.top;
  if (GetStyle() & PBS_VERTICAL) {
    const int stripes = height / kProgressStripePeriod + 2;
    int y0 = client.bottom - phase_ + 1;
    for (int i = 0; i < stripes; ++i, y0 -= kProgressStripePeriod) {
      for (int k = 0; k < kStripeLines; ++k) {
        dc.MoveTo(client.left, y0 - 1 + k);
        dc.LineTo(client.right + 1, y0 + k + width);
      }
    }
    return;
  }
  const int stripes = width / kProgressStripePeriod + 2;
  // For height 20 and phase 0, x0 is 1: the first band starts left of the bar, the second covers 1
  // to 10 along the top.
  int x0 = client.left + phase_ + (height + 1) - kProgressStripePeriod;
  for (int i = 0; i < stripes; ++i, x0 += kProgressStripePeriod) {
    for (int k = 0; k < kStripeLines; ++k) {
      dc.MoveTo(x0 + k - height, client.top);
      dc.LineTo(x0 + k, client.bottom);
    }
  }
}
