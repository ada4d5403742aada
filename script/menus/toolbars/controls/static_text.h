// A one-line text control drawn by the program: its text mode and
// alignment decide where and how the text stands, and a transparent one
// lets its parent's background show under the text.
#pragma once

#include "platform/dlg/afx_controls.h"

class CStaticText : public CStatic {
 public:
  BOOL Create(LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id);
  void SetTransparent(bool on);
  void SetText(const CString& text);
  // 3: one line, vertically centred, window-text colour, no background.
  void SetTextMode(int mode);
  // Text-drawing format bits; 2 right-aligns the text 2 pixels in from the
  // right edge.
  void SetAlignment(UINT format);

  bool transparent = false;
  int textMode = 0;
  UINT alignment = 0;
};
