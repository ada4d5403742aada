/*
 * Fills the rectangle it is given, or the view's whole client area, with solid black and reads no
 * page or browser state.
 */
#include "media/browser/tl_browser_placeholder.h"

#include "platform/afx/window_dc.h"
#include "platform/gdi/afxgdi.h"

BOOL TLBrowserPlaceholder::DrawContent(CDC* dc, const RECT* rect) {
  dc->FillSolidRect(rect, RGB(0, 0, 0));
  return TRUE;
}

IMPLEMENT_DYNCREATE(TLBrowserViewPlaceholder, CView)

void TLBrowserViewPlaceholder::OnPaint() {
  CPaintDC dc(this);
  RECT client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, RGB(0, 0, 0));
}
