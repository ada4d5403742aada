/*
 * Both statics answer the reflected colour message with a solid face brush, and the picture
 * control also draws its image on paint and print requests, using the default handling when it has
 * none.
 */
#include "shell/controls/texts/floater_statics.h"

#include "foundation/drawing/app_colors.h"
#include "platform/afx/window_dc.h"
#include "platform/dlg/reflected_colors.h"

namespace {

// The panel face for a control's background, the DC ready to draw on it.
HBRUSH PanelFaceBrush(CDC* dc, CBrush& brush) {
  if (CPalette* palette = GetAppPalette()) {
    dc->SelectPalette(palette, FALSE);
    dc->RealizePalette();
  }
  dc->SetBkMode(TRANSPARENT);
  // Rebuilt on each request to follow the current application colour; the old handle must go
  // first, and the returned one stays owned by the CBrush.
  brush.DeleteObject();
  brush.CreateSolidBrush(GetAppColor(0));
  return brush;
}

// One brush for all panel texts: their face is always the same colour.
CBrush& SharedTextBrush() {
  static CBrush brush;
  return brush;
}

}  // namespace

BEGIN_MESSAGE_MAP(CFloaterStatic, CStatic)
ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

HBRUSH CFloaterStatic::CtlColor(CDC* dc, UINT) { return PanelFaceBrush(dc, SharedTextBrush()); }

BEGIN_MESSAGE_MAP(CFloaterStaticBitmap, CStatic)
ON_WM_CTLCOLOR_REFLECT()
ON_WM_PAINT()
ON_MESSAGE(WM_PRINTCLIENT, OnPrintClient)
END_MESSAGE_MAP()

HBRUSH CFloaterStaticBitmap::CtlColor(CDC* dc, UINT) { return PanelFaceBrush(dc, background_); }

void CFloaterStaticBitmap::SetImage(CorvelURLObject* picture) {
  image_.SetImage(picture);
  // Runs after the image is set because it reads the new width and height; SWP_NOREDRAW leaves
  // repainting to the caller.
  SetWindowPos(nullptr, 0, 0, image_.width, image_.height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
}

void CFloaterStaticBitmap::OnPaint() {
  // Tested before a CPaintDC exists, since its BeginPaint would validate the update region and
  // leave the default painting nothing to draw.
  if (!HasImage()) {
    Default();
    return;
  }
  CPaintDC dc(this);
  image_.DrawFitted(&dc, 0, 0, image_.width, image_.height);
}

LRESULT CFloaterStaticBitmap::OnPrintClient(WPARAM dc, LPARAM) {
  if (!HasImage()) return Default();
  image_.DrawFitted(CDC::FromHandle(reinterpret_cast<HDC>(dc)), 0, 0, image_.width, image_.height);
  return 0;
}
