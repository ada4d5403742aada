// Frame windows: a frame holds the view of a document (the pane with id
// AFX_IDW_PANE_FIRST, sized to the client area) and routes commands to the
// active view first (which passes them to its document), then to itself,
// then to the application.
#pragma once

#include <vector>

#include "platform/afx/wnd.h"
#include "platform/win/paint/window_styles.h"

class CControlBar;
class CDockState;
class CDocTemplate;
class CDocument;
class CMenu;
class CView;

constexpr UINT AFX_IDW_PANE_FIRST = 0xE900;
constexpr DWORD FWS_ADDTOTITLE = 0x00008000;
constexpr DWORD AFX_WS_DEFAULT_VIEW = WS_CHILD | WS_VISIBLE | WS_BORDER;

// What frames and views are made with: the view's class, the document it
// shows, the template that made them.
struct CCreateContext {
  CRuntimeClass* m_pNewViewClass = nullptr;
  CDocument* m_pCurrentDoc = nullptr;
  CDocTemplate* m_pNewDocTemplate = nullptr;
  CView* m_pLastView = nullptr;
  CFrameWnd* m_pCurrentFrame = nullptr;
};

class CFrameWnd : public CWnd {
  DECLARE_DYNCREATE(CFrameWnd)

 public:
  CFrameWnd() = default;
  ~CFrameWnd() override;

  BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle = WS_OVERLAPPEDWINDOW,
              const RECT& rect = rectDefault, CWnd* pParentWnd = nullptr, LPCTSTR lpszMenuName = nullptr,
              DWORD dwExStyle = 0, CCreateContext* pContext = nullptr);
  // The framework's frame making from a resource id (the title is the
  // application's name unless the context's document has one).
  virtual BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                         CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr);

  // The view that gets commands first; notifies the views of the change
  // when bNotify is set.
  CView* GetActiveView() const { return m_pViewActive; }
  void SetActiveView(CView* pViewNew, BOOL bNotify = TRUE);
  virtual CDocument* GetActiveDocument();
  // This frame itself; an MDI frame answers its active child.
  virtual CFrameWnd* GetActiveFrame() { return this; }

  // Places the pane to fill the client area.
  virtual void RecalcLayout(BOOL bNotify = TRUE);
  // Makes the view the context names; null when it cannot be made.
  CWnd* CreateView(CCreateContext* pContext, UINT nID = AFX_IDW_PANE_FIRST);
  // Sends WM_INITIALUPDATE to the views, activates the first one and shows
  // the frame.
  virtual void InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible);
  virtual void ActivateFrame(int nCmdShow = -1);
  virtual void OnUpdateFrameTitle(BOOL bAddToTitle);

  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  void PostNcDestroy() override { delete this; }

  static const RECT rectDefault;
  CString m_strTitle;

  // Menus and accelerators. The table LoadFrame or LoadAccelTable loads
  // belongs to the frame; commands without a handler are greyed in menus
  // while m_bAutoMenuEnable is set.
  BOOL LoadAccelTable(LPCTSTR lpszResourceName);
  HACCEL m_hAccelTable = nullptr;
  HMENU m_hMenuDefault = nullptr;
  BOOL m_bAutoMenuEnable = TRUE;
  // Updates the pop-up's items through the command route as it opens.
  virtual void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);

  // Prompts on the status bar (AFX_IDW_STATUS_BAR): the text of a command's
  // id up to its first "\n" while its menu item is under the mouse, the
  // idle message (AFX_IDS_IDLEMESSAGE) otherwise.
  virtual void GetMessageString(UINT nID, CString& rMessage) const;
  void SetMessageText(LPCTSTR lpszText);
  void SetMessageText(UINT nID);
  UINT m_nIDTracking = 0;
  UINT m_nIDLastMessage = 0;
  // The help context of what the frame prompts for (a message box shown
  // over it sets its own for the time it is up).
  DWORD m_dwPromptContext = 0;
  virtual void OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu);
  LRESULT OnSetMessageString(WPARAM wParam, LPARAM lParam);

  // Control bars and docking (control_bar.h).
  void EnableDocking(DWORD dwDockStyle);
  // nDockBarID 0: the bar's last dock bar and place, else the first side
  // both allow.
  void DockControlBar(CControlBar* pBar, UINT nDockBarID = 0, LPCRECT lpRect = nullptr);
  void FloatControlBar(CControlBar* pBar, POINT point, DWORD dwStyle = 0x2000);
  void ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay);
  CControlBar* GetControlBar(UINT nID);
  // The command of a bar's id (the status bar's): shows the bar when it is
  // hidden and hides it when it shows, checked while it shows; routed on
  // when the frame has no such bar.
  BOOL OnBarCheck(UINT nID);
  void OnUpdateControlBarMenu(CCmdUI* pCmdUI);
  // The docking state of the bars docked or floating from this frame, and
  // its application to the bars of the same ids here (dock_state.h).
  void GetDockState(CDockState& state) const;
  void SetDockState(const CDockState& state);
  std::vector<CControlBar*> m_listControlBars;

 protected:
  virtual BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext);
  int OnCreate(LPCREATESTRUCT lpcs) override;
  void OnSize(UINT nType, int cx, int cy) override;
  void OnClose() override;
  void OnDestroy() override;
  void OnSetFocus(CWnd* pOldWnd) override;
  // Looks active while one of its MFS_SYNCACTIVE mini frames is active, and
  // passes its look on to them.
  LRESULT OnNcActivate(WPARAM wParam, LPARAM lParam);

  CView* m_pViewActive = nullptr;
  DWORD m_dwDockStyle = 0;

  DECLARE_MESSAGE_MAP()
};
