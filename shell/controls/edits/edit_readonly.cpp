#include "shell/controls/edits/edit_readonly.h"

#include "platform/dlg/control_styles.h"

BEGIN_MESSAGE_MAP(CEditReadonly, CEdit)
ON_MESSAGE(WM_LBUTTONDOWN, OnMouseButton)
ON_MESSAGE(WM_LBUTTONUP, OnMouseButton)
ON_MESSAGE(WM_LBUTTONDBLCLK, OnMouseButton)
ON_MESSAGE(WM_RBUTTONDOWN, OnMouseButton)
ON_MESSAGE(WM_RBUTTONUP, OnMouseButton)
ON_MESSAGE(WM_RBUTTONDBLCLK, OnMouseButton)
ON_MESSAGE(WM_MBUTTONDOWN, OnMouseButton)
ON_MESSAGE(WM_MBUTTONUP, OnMouseButton)
ON_MESSAGE(WM_MBUTTONDBLCLK, OnMouseButton)
ON_WM_VSCROLL()
END_MESSAGE_MAP()

void CEditReadonly::OnVScroll(UINT, UINT, CScrollBar*) {
  Default();
  // Hidden and shown again at once: the whole box repaints, with no trace
  // of the lines scrolled away.
  if (GetStyle() & ES_READONLY) {
    ShowWindow(SW_HIDE);
    ShowWindow(SW_SHOW);
  }
}
