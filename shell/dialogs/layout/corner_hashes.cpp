/*
 * Draws the size grip of a dialog as a small child window holding three diagonal lines. The owner
 * creates it at the origin and then places it in the corner, again whenever the client size
 * changes.
 */
#include "shell/dialogs/layout/corner_hashes.h"

#include "platform/afx/window_dc.h"
#include "platform/gdi/afxgdi.h"
#include "platform/win/paint/window_paint.h"

BEGIN_MESSAGE_MAP(CCornerHashes, CWnd)
ON_WM_PAINT()
END_MESSAGE_MAP()

BOOL CCornerHashes::CreateIn(CWnd* parent) {
  const RECT r{0, 0, kSize, kSize};
  return Create(nullptr, u"Hash", WS_CHILD | WS_VISIBLE, r, parent, static_cast<UINT>(-1));
}

void CCornerHashes::PlaceInCorner(int clientWidth, int clientHeight, BOOL repaint) {
  MoveWindow(clientWidth - kSize, clientHeight - kSize, kSize, kSize, repaint);
}

void CCornerHashes::OnPaint() {
  CPaintDC dc(this);
  RECT r{};
  GetClientRect(&r);
  // A reach of 6 in the 10 by 10 window runs from (10, 4) to (4, 10).
  const struct {
    int reach;
    COLORREF colour;
  } lines[] = {{6, RGB(224, 224, 224)}, {5, RGB(80, 80, 80)}, {9, RGB(80, 80, 80)}};
  for (const auto& line : lines) {
    CPen pen(PS_SOLID, 1, line.colour);
    CPen* old = dc.SelectObject(&pen);
    dc.MoveTo(r.right, r.bottom - line.reach);
    dc.LineTo(r.right - line.reach, r.bottom);
    // The pen is destroyed at the end of the pass, so it must not stay selected.
    dc.SelectObject(old);
  }
  ::ValidateRect(m_hWnd, nullptr);
}
