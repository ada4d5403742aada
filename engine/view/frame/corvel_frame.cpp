#include "engine/view/frame/corvel_frame.h"

#include <algorithm>

#include "platform/afx/win_app.h"

IMPLEMENT_DYNCREATE(CorvelFrame, CMDIChildWnd)

BOOL CorvelFrame::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext) {
  auto* mdiFrame = dynamic_cast<CMDIFrameWnd*>(pParentWnd ? pParentWnd : AfxGetMainWnd());
  if (mdiFrame && mdiFrame->m_hWndMDIClient) {
    return CMDIChildWnd::LoadFrame(nIDResource, dwDefaultStyle, pParentWnd, pContext);
  }
  return CFrameWnd::LoadFrame(nIDResource, dwDefaultStyle, pParentWnd, pContext);
}

CorvelFrame::~CorvelFrame() {
  for (CorvelFrame** pointer : nullingPointers_) *pointer = nullptr;
}

void CorvelFrame::RegisterNullingPointer(CorvelFrame** pointer) { nullingPointers_.push_back(pointer); }

void CorvelFrame::UnregisterNullingPointer(CorvelFrame** pointer) {
  nullingPointers_.erase(std::remove(nullingPointers_.begin(), nullingPointers_.end(), pointer),
                         nullingPointers_.end());
}
