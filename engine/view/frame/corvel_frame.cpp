#include "engine/view/frame/corvel_frame.h"

#include "platform/afx/win_app.h"

IMPLEMENT_DYNCREATE(CorvelFrame, CMDIChildWnd)

BOOL CorvelFrame::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext) {
  auto* mdiFrame = dynamic_cast<CMDIFrameWnd*>(pParentWnd ? pParentWnd : AfxGetMainWnd());
  if (mdiFrame && mdiFrame->m_hWndMDIClient) {
    return CMDIChildWnd::LoadFrame(nIDResource, dwDefaultStyle, pParentWnd, pContext);
  }
  return CFrameWnd::LoadFrame(nIDResource, dwDefaultStyle, pParentWnd, pContext);
}
