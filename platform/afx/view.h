// CView: the window that shows a document inside a frame. It joins its
// document when created from a frame's creation context and leaves it when
// destroyed; commands it does not handle go on to its document.
#pragma once

#include "platform/afx/frame_wnd.h"

class CDC;
class CDocument;
class COleDataObject;

// What printing tells a view; the program's views only test for it.
struct CPrintInfo {
  BOOL m_bPreview = FALSE;
  UINT m_nCurPage = 1;
};

class CView : public CWnd {
  DECLARE_DYNAMIC(CView)

 public:
  CView() = default;
  ~CView() override;

  CDocument* GetDocument() const { return m_pDocument; }
  // Told by UpdateAllViews; by default the whole view is repainted.
  virtual void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint);
  // Once, after the frame and its views exist; by default OnUpdate.
  virtual void OnInitialUpdate();
  virtual void OnDraw(CDC*) {}
  virtual void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr);
  virtual void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView);
  virtual void OnActivateFrame(UINT, CFrameWnd*) {}
  // A drag over the view, through its drop target (COleDropTarget): the
  // effect the view would take; nothing by default.
  virtual DWORD OnDragEnter(COleDataObject*, DWORD, CPoint) { return 0; }
  virtual DWORD OnDragOver(COleDataObject*, DWORD, CPoint) { return 0; }
  virtual void OnDragLeave() {}
  virtual BOOL OnDrop(COleDataObject*, DWORD, CPoint) { return FALSE; }
  // -1: OnDrop is asked.
  virtual DWORD OnDropEx(COleDataObject*, DWORD, DWORD, CPoint) { return static_cast<DWORD>(-1); }
  // The frame its document closes with the view: the parent frame of its
  // window, null before it has one. A virtual, so that documents reach frames
  // only in programs that make views.
  virtual CFrameWnd* GetDocumentFrame() const;
  // The view first, then its document.
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  void PostNcDestroy() override { delete this; }

 protected:
  int OnCreate(LPCREATESTRUCT lpcs) override;
  void OnDestroy() override;
  void OnPaint() override;
  void OnSetFocus(CWnd* pOldWnd) override;
  LRESULT OnInitialUpdateMessage(WPARAM, LPARAM);

  CDocument* m_pDocument = nullptr;

  DECLARE_MESSAGE_MAP()

 private:
  friend class CDocument;
};
