// A panel's page shown in an editing view of the given kind, made over the
// panel's document and stripped of its scroll bars for the panel.
#pragma once

#include "engine/view/view/corvel_view.h"
#include "platform/afx/frame_wnd.h"
#include "shell/controls/panels/extension/panel_page_view.h"

// The view deletes itself with its window, which may go with the panel's
// before the panel lets go of this.
template <class View>
class ViewPanelPage : public PanelPageView {
 public:
  ~ViewPanelPage() override {
    if (CWnd* window = Window()) window->DestroyWindow();
  }

  bool CreateChild(CWnd* parent, const RECT& rect, UINT id, CorvelDoc* document) override {
    View* view = MakeView();
    CCreateContext context;
    context.m_pCurrentDoc = document;
    context.m_pNewViewClass = View::GetThisClass();
    if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, rect, parent, id, &context)) return false;
    view_ = view;
    window_ = view->m_hWnd;
    document_ = document;
    return true;
  }
  CWnd* Window() override { return window_ && ::IsWindow(window_) ? view_ : nullptr; }
  void PrepareForPanel() override {
    if (!Window()) return;
    view_->ModifyStyle(WS_HSCROLL | WS_VSCROLL, 0);
    view_->ModifyStyleEx(0, WS_EX_CONTROLPARENT);
    view_->SendMessage(WM_INITIALUPDATE, 0, 0);
    MeasureContent();
  }
  void CallPageFunction(const CString& name) override { CallPanelPageFunction(document_, name); }
  int PendingTimerCount() override { return 0; }
  SIZE MeasureContent() override {
    SIZE extent{0, 0};
    if (Window()) view_->MeasureWholePage(&extent);
    return extent;
  }

 protected:
  virtual View* MakeView() { return new View; }
  // The view while its window lives, else null.
  View* LiveView() { return Window() ? view_ : nullptr; }

 private:
  View* view_ = nullptr;
  HWND window_ = nullptr;
  CorvelDoc* document_ = nullptr;
};
