// The in-place editor the tree-list views open over an item to rename it.
// While an input method composes in it, the tree's style bits of the mask
// are switched off (the views pass 2), and put back as they were after.
#pragma once

#include "platform/dlg/afx_controls.h"

class CEditInlineTree : public CEdit {
 public:
  // The first argument is kept and not used (the views pass 15).
  CEditInlineTree(int unused, int parentStyleMask);
  ~CEditInlineTree() override = default;

  int unused;
  int parentStyleMask;
  int parentHadStyle = 0;
  int isComposing = 0;

 protected:
  LRESULT OnStartComposition(WPARAM wParam, LPARAM lParam);
  LRESULT OnEndComposition(WPARAM wParam, LPARAM lParam);
  LRESULT OnComposition(WPARAM wParam, LPARAM lParam);

  DECLARE_MESSAGE_MAP()
};
