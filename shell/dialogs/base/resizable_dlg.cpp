/*
 * Routes sizing and right-click messages to the layout object before the base dialog handles them.
 * No case returns early, so CorvelDialog sees those messages too. The first layout runs once the
 * base has initialised the dialog.
 */
#include "shell/dialogs/base/resizable_dlg.h"

#include "platform/win/paint/move_size.h"

ResizableDlg::ResizableDlg(UINT templateId, CWnd* parent, bool withSizeGrip)
    : CorvelDialog(templateId, ActiveWindowOr(parent)), layout_(withSizeGrip) {}

BOOL ResizableDlg::OnInitDialog() {
  const BOOL result = CorvelDialog::OnInitDialog();
  layout_.Layout(this);
  return result;
}

LRESULT ResizableDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE: layout_.OnSize(LOWORD(lParam), HIWORD(lParam), static_cast<int>(wParam)); break;
    case WM_RBUTTONDOWN: layout_.ShowMarkers(true); break;
    case WM_SIZING: layout_.OnSizing(static_cast<int>(wParam), reinterpret_cast<RECT*>(lParam)); break;
    default: break;
  }
  return CorvelDialog::WindowProc(message, wParam, lParam);
}
