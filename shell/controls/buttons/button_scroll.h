// A tiny 11 x 11 button with an up or down arrow that sends its command to
// its parent the moment it is pressed (the insert bar scrolls its buttons
// with a pair of them), and the shared menu font the owner-drawn menus
// write their items in.
#pragma once

#include "platform/afx/wnd.h"
#include "platform/gdi/afxgdi.h"

constexpr int kButtonScrollSize = 11;
constexpr int kButtonScrollUp = 1;
constexpr int kButtonScrollDown = 2;

class CButtonScroll : public CWnd {
 public:
  CButtonScroll() = default;
  ~CButtonScroll() override = default;

  // A hidden child at (posX, posY), on top of its siblings.
  BOOL Create(CWnd* parent, UINT id, int direction);
  // An up button's top is 9 above y, so that a pair set to one point meets.
  void SetPosition(int x, int y);
  void Draw(CDC* dc);

  int posX = 0;
  int posY = 0;
  UINT commandId = 0;
  int direction = 0;

 protected:
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonDblClk(UINT flags, CPoint point) override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }

  DECLARE_MESSAGE_MAP()

 private:
  void SendCommand();
};

// The system's menu font, one object for the process, made on first use.
CFont* GetMenuFont();
