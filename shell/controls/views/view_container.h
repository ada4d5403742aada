// CViewContainer: a child window that hosts exactly one other window (a view
// of the document frame, normally) and fills its client area with it, so
// that a derived class can draw around the view (the ruler does). It hands
// the commands and notifications its child leaves on to the parent frame,
// and arranges the sunken edges so that exactly one of frame, container and
// view draws one.
#pragma once

#include "platform/afx/frame_wnd.h"

class CViewContainer : public CWnd {
  DECLARE_DYNCREATE(CViewContainer)

 public:
  // Border kinds.
  static constexpr int kNoBorder = 0;
  static constexpr int kPlainBorder = 1;  // WS_BORDER
  static constexpr int kClientEdge = 2;   // WS_EX_CLIENTEDGE

  // Makes the hosted window as a child of the container; may clear `owns`
  // when the window deletes itself.
  using HostedViewFactory = CWnd* (*)(CViewContainer* container, CCreateContext* context, void* param, BOOL* owns);

  CViewContainer();
  // Deletes the hosted window object when the container owns it.
  ~CViewContainer() override;

  virtual BOOL Create(CWnd* parent);
  virtual int GetDefaultBorderKind();
  virtual int GetBorderKindForView();
  // A derived class reacts to new border styles here.
  virtual void OnBordersChanged() {}
  // Places the hosted window over the whole client area.
  virtual void RecalcLayout();
  virtual void UpdateBorders();

  // The first argument is the frame's splitter, unused here.
  BOOL CreateHostedView(CWnd* splitter, CCreateContext* context, HostedViewFactory factory, void* param);
  int GetViewBorderKind();
  int GetAncestorBorderKind();
  static void SetBorderKind(CWnd* window, int kind);
  CWnd* GetHostedView() const { return hostedView_; }
  BOOL OwnsHostedView() const { return ownsView_; }

  // The non-client creation step a derived class binds to WM_NCCREATE: the
  // outermost container's edge takes the place of the frame's.
  BOOL OnNcCreate(CREATESTRUCT* cs);

  static const char16_t* ClassName() { return u"_CViewContainer_class_"; }

 protected:
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void OnSize(UINT nType, int cx, int cy) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  LRESULT OnCancelModeMessage(WPARAM wParam, LPARAM lParam);
  LRESULT OnSysCommandMessage(WPARAM wParam, LPARAM lParam);
  LRESULT OnDisplayChangeMessage(WPARAM wParam, LPARAM lParam);

  // Some window strictly between the container and its frame draws an edge.
  bool HasBorderAbove() const;
  bool HostsSplitter() const;
  // The container's own line: the window and its ancestors below the frame,
  // nearest first; the first edge found decides.
  static int BorderKindFromLine(CWnd* first, CWnd* frame);

  DECLARE_MESSAGE_MAP()

 private:
  BOOL ownsView_ = TRUE;
  CWnd* hostedView_ = nullptr;
};
