// A flicker-free one-line label in one of four fonts, optionally over the
// exact background its parent paints, so that it looks transparent on
// gradients and other painted surfaces.
#pragma once

#include "platform/afx/wnd.h"
#include "platform/gdi/afxgdi.h"

class CStaticText : public CWnd {
 public:
  // The owner creates the window as a child with an empty text, then sets
  // the fields; every setter repaints the whole label at once.
  BOOL Create(const RECT& rect, CWnd* parent, UINT id, DWORD style = WS_CHILD | WS_VISIBLE);
  // Non-null: the parent's background is painted behind the text.
  void SetTransparentOwner(HWND owner);
  void SetText(const CString& value);
  // 0: user-interface font 0; 1: the DC's current font; 3: the toolbar
  // label style; anything else user-interface font 2.
  void SetFontKind(int kind);
  // Text-drawing flags added to single line, vertically centred, unclipped.
  void SetFormat(UINT flags);

  CString text;
  int fontKind = 2;
  UINT format = 0;
  HWND transparentOwner = nullptr;

 protected:
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }

  DECLARE_MESSAGE_MAP()

 private:
  void CopyParentBackground(CDC* dc);
  void DrawContent(CDC* dc);
  void Repaint();
};
