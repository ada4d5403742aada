/*
 * Fills the strip in OnDraw; background erasing is answered without drawing, so this fill alone
 * colours the client area.
 */
#include "shell/controls/panels/floater_view.h"

#include "platform/gdi/afxgdi.h"
#include "platform/gdi/sys_colors.h"

IMPLEMENT_DYNCREATE(CFloaterView, CView)
IMPLEMENT_DYNCREATE(CFloaterFormViewWithSplitter, CView)

BEGIN_MESSAGE_MAP(CFloaterView, CView)
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

void CFloaterView::OnDraw(CDC* dc) {
  RECT client;
  GetClientRect(&client);
  dc->FillSolidRect(&client, GetSysColor(COLOR_WINDOWFRAME));
}
