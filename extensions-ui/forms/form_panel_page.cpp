#include "extensions-ui/forms/form_panel_page.h"

#include "engine/document/core/corvel_doc.h"
#include "extensions-ui/forms/js_mfc_view.h"
#include "platform/afx/frame_wnd.h"
#include "script/api/window/script_timers.h"
#include "shell/controls/panels/extension/panel_page_view.h"

namespace {

// The view deletes itself with its window, which may go with the panel's
// before the panel lets go of this.
class FormPanelPage final : public PanelPageView {
 public:
  FormPanelPage(int mayEdit, int mayOpenDocuments, bool forwardDoubleClicks)
      : mayEdit_(mayEdit), mayOpenDocuments_(mayOpenDocuments), forwardDoubleClicks_(forwardDoubleClicks) {}
  ~FormPanelPage() override {
    if (CWnd* window = Window()) window->DestroyWindow();
  }

  bool CreateChild(CWnd* parent, const RECT& rect, UINT id, CorvelDoc* document) override {
    auto* view = new JSMfcView(mayEdit_, mayOpenDocuments_, forwardDoubleClicks_);
    CCreateContext context;
    context.m_pCurrentDoc = document;
    context.m_pNewViewClass = RUNTIME_CLASS(JSMfcView);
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
  int PendingTimerCount() override { return Window() ? view_->Timers().Count() : 0; }
  SIZE MeasureContent() override {
    SIZE extent{0, 0};
    if (Window()) view_->MeasureWholePage(&extent);
    return extent;
  }

 private:
  int mayEdit_;
  int mayOpenDocuments_;
  bool forwardDoubleClicks_;
  JSMfcView* view_ = nullptr;
  HWND window_ = nullptr;
  CorvelDoc* document_ = nullptr;
};

}  // namespace

std::unique_ptr<PanelPageView> MakeFormPanelPage(int mayEdit, int mayOpenDocuments, int forwardDoubleClicks) {
  return std::make_unique<FormPanelPage>(mayEdit, mayOpenDocuments, forwardDoubleClicks != 0);
}
