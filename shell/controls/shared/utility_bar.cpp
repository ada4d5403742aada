/*
 * Remembers a view together with its window handle, and tests the handle before handing the
 * pointer out.
 */
#include "shell/controls/shared/utility_bar.h"

#include "shell/controls/services/control_services.h"

void UtilityBar::SetEditView(CView* view) {
  editView_ = view;
  editViewWindow_ = view ? view->m_hWnd : nullptr;
}

CView* UtilityBar::GetEditView() {
  // A handle value can be reused by a new window, so it must still map to the same object. The old
  // pointer is only compared here, never dereferenced.
  if (editView_ && editViewWindow_ && ::IsWindow(editViewWindow_) &&
      CWnd::FromHandlePermanent(editViewWindow_) == editView_)
    return editView_;
  return FirstEditingViewOfFrame(GetParentFrame());
}
