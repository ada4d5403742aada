// The overlay that covers a disabled panel: it paints nothing, so the
// panel's controls show through, and answers every click with a beep, so
// nothing under it can be used. The value is the caller's own.
#pragma once

#include "platform/afx/wnd.h"

class CDisabledWindow : public CWnd {
  DECLARE_DYNAMIC(CDisabledWindow)

 public:
  explicit CDisabledWindow(int value) : value_(value) {}
  // A visible child covering rect, placed above its siblings.
  BOOL CreateOver(CWnd* parent, const RECT& rect);
  int GetValue() const { return value_; }

 protected:
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnPaint() override;
  LRESULT OnHitTest(WPARAM, LPARAM);
  LRESULT OnRefusedPress(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  int value_;
};
