// MDI: a main frame whose client area holds an MDI client window, and child
// frames inside it, one of them active. Commands go to the active child
// (its view, its document, the child, the application) before the main
// frame's own route.
#pragma once

#include "platform/afx/frame_wnd.h"

constexpr UINT WM_MDIDESTROY = 0x0221;
constexpr UINT WM_MDIACTIVATE = 0x0222;
constexpr UINT WM_MDINEXT = 0x0224;
constexpr UINT WM_MDIGETACTIVE = 0x0229;

class CMDIChildWnd;

class CMDIFrameWnd : public CFrameWnd {
  DECLARE_DYNCREATE(CMDIFrameWnd)

 public:
  CMDIChildWnd* MDIGetActive(BOOL* pbMaximized = nullptr) const;
  // Activates a child: the one losing activation gets WM_MDIACTIVATE first,
  // then the new one, which comes to the top.
  void MDIActivate(CWnd* pWndActivate);
  void MDINext();
  CFrameWnd* GetActiveFrame() override;
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  void RecalcLayout(BOOL bNotify = TRUE) override;
  // Activated (not minimised), the frame tells its active child's view that
  // it is active. Its caption is its text and the active child's.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  HWND m_hWndMDIClient = nullptr;

 protected:
  BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
};

class CMDIChildWnd : public CFrameWnd {
  DECLARE_DYNCREATE(CMDIChildWnd)

 public:
  // Inside the MDI client of pParentWnd, or of the application's main
  // window when that is null.
  BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                 CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr) override;
  CMDIFrameWnd* GetMDIFrame() const;
  void MDIActivate();
  void ActivateFrame(int nCmdShow = -1) override;
  void OnUpdateFrameTitle(BOOL bAddToTitle) override;
  // A new text shows in the MDI frame's caption.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  LRESULT OnMDIActivateMessage(WPARAM wParam, LPARAM lParam);
  // bActivate: this child became the active one.
  virtual void OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd);
  void OnDestroy() override;

  DECLARE_MESSAGE_MAP()
};
