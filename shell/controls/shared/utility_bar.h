// The utility bar view as the controls know it: it remembers one editing
// view, and finds another through its frame once that one has closed.
#pragma once

#include "platform/afx/view.h"

class UtilityBar : public CView {
 public:
  UtilityBar() = default;
  ~UtilityBar() override = default;

  void SetEditView(CView* view);
  // The remembered view while its window exists; else the first editing
  // view of the bar's document frame; else null.
  CView* GetEditView();

 private:
  // The window is kept beside the view: a closed view has freed itself.
  CView* editView_ = nullptr;
  HWND editViewWindow_ = nullptr;
};
