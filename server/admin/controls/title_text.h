// The rounded title bar of a settings page: it takes the place of a
// placeholder control of the page's template, keeps its text, rectangle and
// id, and paints the text on a pale band whose right end is a half circle.
#pragma once

#include "platform/afx/wnd.h"

class TitleText : public CWnd {
 public:
  // Nothing when the parent has no control with that id.
  void CreateFromPlaceholder(CWnd* parent, int controlId);

  // A title bar that lives as long as its window: for pages that do not
  // keep one of their own.
  static void ReplaceControl(CWnd* parent, int controlId);

 protected:
  void OnPaint() override;
  void PostNcDestroy() override;
  DECLARE_MESSAGE_MAP()

 private:
  CString text_;
  bool ownedByWindow_ = false;
};
