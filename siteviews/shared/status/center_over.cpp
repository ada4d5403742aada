/*
 * Moves a dialog so that its midpoint falls on that of another window's screen rectangle, leaving
 * its size, stacking order and activation alone.
 */
#include "siteviews/shared/status/center_over.h"

#include "platform/win/windows/window_pos.h"

void CenterOver(CWnd* dialog, CWnd* over) {
  if (!over || !over->m_hWnd) return;
  RECT outer{}, own{};
  over->GetWindowRect(&outer);
  dialog->GetWindowRect(&own);
  const int width = own.right - own.left;
  const int height = own.bottom - own.top;
  dialog->SetWindowPos(nullptr, (outer.left + outer.right - width) / 2, (outer.top + outer.bottom - height) / 2, 0, 0,
                       SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
