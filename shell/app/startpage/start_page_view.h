// StartPageView: the start page's host in the one-window mode, a child of
// the main window's document area that the browser fills. It draws and
// erases nothing, and runs the start page's posted actions when their
// message arrives. Pointers registered with it become null when it goes.
#pragma once

#include "foundation/memory/lazy_ptr_array.h"
#include "platform/afx/view.h"

class StartPageView : public CView {
  DECLARE_DYNCREATE(StartPageView)

 public:
  ~StartPageView() override;
  LazyPtrArray& GetWatchedPointers() { return watchedPointers_; }
  // The registered message "_start_page_action_".
  static UINT ActionMessage();

 protected:
  void OnDraw(CDC*) override {}
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  LRESULT OnStartPageAction(WPARAM action, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  LazyPtrArray watchedPointers_;
};
