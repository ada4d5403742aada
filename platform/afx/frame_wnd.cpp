/*
 * Builds a top-level window around a document's view and ties the two lifetimes together.
 * LoadFrame creates the window, and during that call OnCreate makes the view from the creation
 * context and lays it out; the menu and accelerators are attached afterwards. InitialUpdateFrame
 * then picks the active view, which m_pViewActive holds. Command routing, focus, the title and the
 * closing logic all start from that view. The object deletes itself in PostNcDestroy, so a frame
 * must live on the heap.
 */
#include "platform/afx/frame_wnd.h"

#include "platform/afx/control_bar.h"
#include "platform/afx/doc_template.h"
#include "platform/afx/document.h"
#include "platform/afx/menu.h"
#include "platform/afx/mini_frame.h"
#include "platform/afx/view.h"
#include "platform/afx/win_app.h"
#include "platform/menu/accelerators.h"
#include "platform/res/resource_library.h"
#include "platform/win/input/activation.h"

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

const RECT CFrameWnd::rectDefault = {CW_USEDEFAULT, CW_USEDEFAULT, 0, 0};

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_CLOSE()
ON_WM_DESTROY()
ON_WM_SETFOCUS()
ON_MESSAGE(WM_NCACTIVATE, OnNcActivate)
ON_WM_INITMENUPOPUP()
ON_WM_MENUSELECT()
ON_MESSAGE(WM_SETMESSAGESTRING, OnSetMessageString)
ON_UPDATE_COMMAND_UI(AFX_IDW_STATUS_BAR, OnUpdateControlBarMenu)
ON_COMMAND_EX(AFX_IDW_STATUS_BAR, OnBarCheck)
END_MESSAGE_MAP()

CFrameWnd::~CFrameWnd() {
  // The thread must not keep a main window pointer to an object that is going away.
  CWinThread* thread = AfxGetThread();
  if (thread && thread->m_pMainWnd == this) thread->m_pMainWnd = nullptr;
  if (m_hAccelTable) ::DestroyAcceleratorTable(m_hAccelTable);
}

BOOL CFrameWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                       LPCTSTR, DWORD dwExStyle, CCreateContext* pContext) {
  // Kept apart from the window text, because OnUpdateFrameTitle later rebuilds the text from this
  // base title.
  m_strTitle = lpszWindowName ? lpszWindowName : u"";
  // The default place: the screen's corner at a usual size.
  int x = 0, y = 0, w = 640, h = 480;
  // Only the left edge is tested for the default marker. An explicit {10, 20, 110, 220} gives x
  // 10, y 20, width 100 and height 200.
  if (rect.left != CW_USEDEFAULT) {
    x = rect.left;
    y = rect.top;
    w = rect.right - rect.left;
    h = rect.bottom - rect.top;
  }
  return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, x, y, w, h,
                  pParentWnd ? pParentWnd->m_hWnd : nullptr, nullptr, pContext);
}

BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext) {
  CString title;
  if (CWinApp* app = AfxGetApp()) title = app->m_pszAppName;
  if (!Create(nullptr, title, dwDefaultStyle & ~FWS_ADDTOTITLE, rectDefault, pParentWnd, nullptr, 0, pContext))
    return FALSE;
  // The frame's menu and accelerators share its resource id, when there are any.
  const auto name = reinterpret_cast<LPCTSTR>(static_cast<ULONG_PTR>(nIDResource));
  // A child window has no menu bar, so only other frames load one. The accelerator table below is
  // loaded for either kind.
  if (nIDResource && !(GetStyle() & WS_CHILD)) {
    m_hMenuDefault = ::LoadMenuW(AfxGetResourceHandle(), name);
    if (m_hMenuDefault) ::SetMenu(m_hWnd, m_hMenuDefault);
  }
  if (nIDResource) LoadAccelTable(name);
  return TRUE;
}

BOOL CFrameWnd::LoadAccelTable(LPCTSTR lpszResourceName) {
  // The new table is loaded before the old one is destroyed, so a failed load leaves the current
  // accelerators working.
  HACCEL table = ::LoadAcceleratorsW(AfxGetResourceHandle(), lpszResourceName);
  if (!table) return FALSE;
  if (m_hAccelTable) ::DestroyAcceleratorTable(m_hAccelTable);
  m_hAccelTable = table;
  return TRUE;
}

void CFrameWnd::OnInitMenuPopup(CMenu* pPopupMenu, UINT, BOOL bSysMenu) {
  // The system menu's items are not framework commands, so they are left out of the update.
  if (!bSysMenu) AfxUpdateMenuItems(pPopupMenu, this, m_bAutoMenuEnable);
}

int CFrameWnd::OnCreate(LPCREATESTRUCT lpcs) {
  if (CWnd::OnCreate(lpcs) == -1) return -1;
  // This is the context handed to Create, carried through window creation. Returning -1 from here
  // makes the creation itself fail.
  auto* context = static_cast<CCreateContext*>(lpcs->lpCreateParams);
  if (!OnCreateClient(lpcs, context)) return -1;
  RecalcLayout();
  return 0;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) {
  if (pContext && pContext->m_pNewViewClass) return CreateView(pContext, AFX_IDW_PANE_FIRST) != nullptr;
  return TRUE;
}

CWnd* CFrameWnd::CreateView(CCreateContext* pContext, UINT nID) {
  if (!pContext || !pContext->m_pNewViewClass) return nullptr;
  auto* view = dynamic_cast<CWnd*>(pContext->m_pNewViewClass->CreateObject());
  if (!view) return nullptr;
  // A view that fails deletes itself through PostNcDestroy.
  if (!view->Create(nullptr, nullptr, AFX_WS_DEFAULT_VIEW, RECT{0, 0, 0, 0}, this, nID, pContext)) return nullptr;
  return view;
}

void CFrameWnd::SetActiveView(CView* pViewNew, BOOL bNotify) {
  CView* old = m_pViewActive;
  if (pViewNew == old) return;
  // No view is active while the old one is told it loses activation, and the new one is already
  // recorded when its own notice arrives. A handler that asks for the active view therefore sees a
  // state matching its notice.
  m_pViewActive = nullptr;
  if (bNotify && old) old->OnActivateView(FALSE, pViewNew, old);
  m_pViewActive = pViewNew;
  if (bNotify && pViewNew) pViewNew->OnActivateView(TRUE, pViewNew, old);
}

CDocument* CFrameWnd::GetActiveDocument() {
  CView* view = GetActiveView();
  return view ? view->GetDocument() : nullptr;
}

void CFrameWnd::RecalcLayout(BOOL) {
  // The control bars take their strips; the pane fills the rest.
  RepositionBars(AFX_IDW_CONTROLBAR_FIRST, AFX_IDW_CONTROLBAR_LAST, AFX_IDW_PANE_FIRST);
}

void CFrameWnd::InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible) {
  // A view's initial update may replace views (a frameset page its single
  // view): the view to activate is chosen afterwards.
  if (bMakeVisible) SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
  // The candidates in rising priority are the first child window, the view already active, and the
  // view in the pane AFX_IDW_PANE_FIRST. A pane that is not a CView leaves the earlier choice
  // standing.
  CView* view = GetActiveView();
  if (!view) view = dynamic_cast<CView*>(CWnd::FromHandlePermanent(::GetWindow(m_hWnd, GW_CHILD)));
  if (CWnd* pane = GetDlgItem(AFX_IDW_PANE_FIRST)) {
    if (auto* first = dynamic_cast<CView*>(CWnd::FromHandlePermanent(pane->m_hWnd))) view = first;
  }
  if (bMakeVisible && view) SetActiveView(view);
  // Done after the activation, because the title is taken from the active view's document.
  if (pDoc) OnUpdateFrameTitle(TRUE);
  if (bMakeVisible) ActivateFrame();
}

void CFrameWnd::ActivateFrame(int nCmdShow) { ShowWindow(nCmdShow == -1 ? SW_SHOW : nCmdShow); }

void CFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
  CDocument* doc = GetActiveDocument();
  // A document "Notes" in a frame titled "Editor" gives "Notes - Editor"; an untitled or missing
  // document gives "Editor".
  if (bAddToTitle && doc && !doc->GetTitle().IsEmpty()) {
    SetWindowText(doc->GetTitle() + u" - " + m_strTitle);
  } else {
    SetWindowText(m_strTitle);
  }
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // The first target to return TRUE ends the route, so a view's handler takes precedence over the
  // frame's and the application's for the same command.
  if (CView* view = GetActiveView()) {
    if (view->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  }
  if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  CWinApp* app = AfxGetApp();
  return app && app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CFrameWnd::PreTranslateMessage(MSG* pMsg) {
  if (CWnd::PreTranslateMessage(pMsg)) return TRUE;
  // Only keyboard messages can match an accelerator. A nonzero result means the key was turned
  // into a command and must not be dispatched again.
  if (m_hAccelTable && pMsg->message >= WM_KEYDOWN && pMsg->message <= WM_SYSCHAR) {
    return ::TranslateAcceleratorW(m_hWnd, m_hAccelTable, pMsg) != 0;
  }
  return FALSE;
}

void CFrameWnd::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  RecalcLayout();
}

void CFrameWnd::OnClose() {
  CDocument* doc = GetActiveDocument();
  // A refusal, such as a cancelled save prompt, leaves the window open.
  if (doc && !doc->CanCloseFrame(this)) return;
  CWinApp* app = AfxGetApp();
  if (app && app->m_pMainWnd == this) {
    // Closing the main window closes every document and ends the program.
    app->CloseAllDocuments(FALSE);
    if (!::IsWindow(m_hWnd)) return;
    DestroyWindow();
    ::PostQuitMessage(0);
    return;
  }
  if (doc && doc->GetDocTemplate()) {
    // The document goes when this is its last frame.
    bool otherFrame = false;
    // Views without a window do not count. With a document shown in two frames, closing the first
    // destroys just that frame, and closing the second closes the document.
    for (CView* view : doc->GetViews()) {
      if (view->m_hWnd && view->GetParentFrame() != this) otherFrame = true;
    }
    if (!otherFrame) {
      doc->OnCloseDocument();
      return;
    }
    doc->PreCloseFrame(this);
  }
  DestroyWindow();
}

void CFrameWnd::OnDestroy() {
  // Cleared before the base handling, so commands and focus are no longer passed to a view that is
  // being destroyed with the frame.
  m_pViewActive = nullptr;
  CWnd::OnDestroy();
}

void CFrameWnd::OnSetFocus(CWnd* pOldWnd) {
  // Keyboard input belongs to the view, so the frame passes the focus on whenever the view has a
  // window.
  if (m_pViewActive && m_pViewActive->m_hWnd) {
    m_pViewActive->SetFocus();
  } else {
    CWnd::OnSetFocus(pOldWnd);
  }
}

LRESULT CFrameWnd::OnNcActivate(WPARAM wParam, LPARAM lParam) {
  // A frame losing activation to one of its own synchronised mini frames keeps its active look,
  // unless it is disabled or lParam says the whole family loses activation. The adjusted value,
  // not wParam, goes to the default drawing and to the mini frames.
  const bool active = wParam || (lParam != kFamilyLosesActivation && IsWindowEnabled() &&
                                 IsSyncActiveMiniFrameOf(::GetActiveWindow(), m_hWnd));
  const LRESULT result = DefWindowProc(WM_NCACTIVATE, active, 0);
  ShowSyncActiveMiniFrames(m_hWnd, active);
  return result;
}
