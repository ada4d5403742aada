/*
 * Ties a child window to its document and frame. The view joins the document named in its creation
 * context, draws from WM_PAINT through OnPrepareDC and OnDraw, becomes the frame's active view
 * when it gets the focus, and offers commands to itself before its document.
 */
#include "platform/afx/view.h"

#include "platform/afx/document.h"
#include "platform/afx/window_dc.h"

IMPLEMENT_DYNAMIC(CView, CWnd)

BEGIN_MESSAGE_MAP(CView, CWnd)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_PAINT()
ON_WM_SETFOCUS()
ON_MESSAGE(WM_INITIALUPDATE, OnInitialUpdateMessage)
END_MESSAGE_MAP()

CView::~CView() {
  // The document must not keep a pointer to a view that is gone.
  if (m_pDocument) m_pDocument->RemoveView(this);
}

CFrameWnd* CView::GetDocumentFrame() const { return m_hWnd ? GetParentFrame() : nullptr; }

void CView::OnUpdate(CView*, LPARAM, CObject*) {
  if (m_hWnd) Invalidate(TRUE);
}

void CView::OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }

void CView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) {
  if (pDC) pDC->m_bPrinting = pInfo != nullptr;
}

void CView::OnActivateView(BOOL bActivate, CView* pActivateView, CView*) {
  // The focus test, with the active-view test in OnSetFocus, stops activation and focus from
  // triggering each other endlessly.
  if (bActivate && pActivateView == this && m_hWnd && ::GetFocus() != m_hWnd) SetFocus();
}

BOOL CView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  return m_pDocument && m_pDocument->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

int CView::OnCreate(LPCREATESTRUCT lpcs) {
  if (CWnd::OnCreate(lpcs) == -1) return -1;
  auto* context = lpcs ? static_cast<CCreateContext*>(lpcs->lpCreateParams) : nullptr;
  // A view created without a context or document is still valid.
  if (context && context->m_pCurrentDoc) context->m_pCurrentDoc->AddView(this);
  return 0;
}

void CView::OnDestroy() {
  if (CFrameWnd* frame = GetParentFrame()) {
    // The frame must drop its pointer before the window goes away.
    if (frame->GetActiveView() == this) frame->SetActiveView(nullptr, FALSE);
  }
  CWnd::OnDestroy();
}

void CView::OnPaint() {
  CPaintDC dc(this);
  OnPrepareDC(&dc);
  OnDraw(&dc);
}

void CView::OnSetFocus(CWnd* pOldWnd) {
  CWnd::OnSetFocus(pOldWnd);
  if (CFrameWnd* frame = GetParentFrame()) {
    if (frame->GetActiveView() != this) frame->SetActiveView(this, TRUE);
  }
}

LRESULT CView::OnInitialUpdateMessage(WPARAM, LPARAM) {
  OnInitialUpdate();
  return 0;
}
