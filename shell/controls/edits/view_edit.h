// The edit of views: Enter and Escape become commands for its parent,
// copying can be blocked (password fields: the text is then masked and no
// path inside the control gives it away), and it can draw a themed or flat
// border of its own.
#pragma once

#include "platform/dlg/afx_controls.h"

// WM_COMMAND wParam values the parent receives, lParam the edit's id.
inline constexpr WPARAM kViewEditEnter = 7000;
inline constexpr WPARAM kViewEditEscape = 7001;

class CViewEdit : public CEdit {
 public:
  CViewEdit() = default;
  ~CViewEdit() override = default;

  BOOL PreTranslateMessage(MSG* msg) override;
  // Blocks copy and cut and masks the text (also before the window exists).
  void SetBlockCopy(int on);
  void SetDrawBorder(int on) { drawBorder = on; }

  int blockCopy = 0;
  int drawBorder = 0;

 protected:
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  LRESULT OnCopyOrCut(WPARAM wParam, LPARAM lParam);

  DECLARE_MESSAGE_MAP()
};
