// CFloaterView: the separator strip panels put between their parts; it
// paints its whole client area in the window-frame colour.
#pragma once

#include "platform/afx/view.h"

class CFloaterView : public CView {
  DECLARE_DYNCREATE(CFloaterView)

 public:
  void OnDraw(CDC* dc) override;

 protected:
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  DECLARE_MESSAGE_MAP()
};

// The form view with a splitter that some panels put their parts in; its
// runtime class is shared so that those panels make it by class.
class CFloaterFormViewWithSplitter : public CView {
  DECLARE_DYNCREATE(CFloaterFormViewWithSplitter)
};
