/*
 * Draws a one-pixel outline along the control's client edge and leaves the inside unfilled.
 */
#include "server/admin/controls/rounded_frame.h"

#include "platform/afx/window_dc.h"
#include "platform/gdi/afxgdi.h"
#include "platform/gdi/wingdi.h"

BEGIN_MESSAGE_MAP(CRoundedFrame, CStatic)
ON_WM_PAINT()
END_MESSAGE_MAP()

void CRoundedFrame::OnPaint() {
  CPaintDC dc(this);
  RECT client{};
  GetClientRect(&client);
  CPen pen(PS_SOLID, 1, kOutline);
  CPen* formerPen = dc.SelectObject(&pen);
  // The null brush keeps RoundRect from covering what lies inside. RoundRect takes the corner
  // ellipse's full width and height, so the radius of 8 is passed as 16.
  CGdiObject* formerBrush = dc.SelectStockObject(NULL_BRUSH);
  ::RoundRect(dc.m_hDC, client.left, client.top, client.right, client.bottom, 2 * kCornerRadius, 2 * kCornerRadius);
  if (formerBrush) dc.SelectObject(formerBrush->m_hObject);
  dc.SelectObject(formerPen);
}
