// A page frame's views, title and menu bar as the main window activates it
// among its children.
#include "foundation/drawing/scroll_view32.h"
#include "platform/afx/mdi.h"
#include "platform/afx/view.h"
#include "platform/menu/menu.h"
#include "platform/win/input/activation.h"
#include "platform/win/messages/window_messages.h"
#include "platform/win/paint/window_styles.h"
#include "platform/win/windows/window.h"
#include "platform/win/windows/window_pos.h"
#include "shell/app/frames/document/cz_corvel_frame.h"

void CZCorvelFrame::ActivateAmongChildren(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd) {
  CMDIFrameWnd* main = GetMDIFrame();
  CView* view = GetActiveView();
  if (dynamic_cast<CScrollView32*>(view) == nullptr) {
    CorvelFrame::OnMDIActivate(bActivate, pActivateWnd, pDeactivateWnd);
    // The framework's activation must not bring the client's sunken edge
    // back.
    if (main == nullptr || main->m_hWndMDIClient == nullptr) return;
    const LONG_PTR exStyle = ::GetWindowLongPtrW(main->m_hWndMDIClient, GWL_EXSTYLE);
    if ((exStyle & WS_EX_CLIENTEDGE) == 0) return;
    ::SetWindowLongPtrW(main->m_hWndMDIClient, GWL_EXSTYLE, exStyle & ~static_cast<LONG_PTR>(WS_EX_CLIENTEDGE));
    ::SetWindowPos(main->m_hWndMDIClient, nullptr, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    return;
  }
  if (!bActivate) view->OnActivateView(FALSE, nullptr, view);
  OnUpdateFrameTitle(bActivate || (pActivateWnd != nullptr && pActivateWnd != this));
  // A view activated while another program is in front would take a caret
  // it cannot show; it is activated when the main window comes forward.
  if (bActivate && main != nullptr && ::GetActiveWindow() == main->m_hWnd) view->OnActivateView(TRUE, view, view);
  if (main != nullptr) ::DrawMenuBar(main->m_hWnd);
}
