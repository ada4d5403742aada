#include "shell/app/services/panel_html_view.h"

#include <memory>

#include "engine/document/core/corvel_doc.h"
#include "engine/view/view/paint/view_links.h"
#include "platform/afx/frame_wnd.h"
#include "script/runtime/js_evaluate.h"
#include "script/runtime/js_interp.h"
#include "shell/controls/panels/extension/panel_page_view.h"

IMPLEMENT_DYNCREATE(PanelHtmlView, CZCorvelView)

int PanelHtmlView::OnCreate(LPCREATESTRUCT cs) {
  if (CZCorvelView::OnCreate(cs) == -1) return -1;
  SetHideAllVisualAids(true);
  return 0;
}

void PanelHtmlView::OnLButtonDown(UINT flags, CPoint point) {
  pressedAt_ = point;
  CZCorvelView::OnLButtonDown(flags, point);
}

void PanelHtmlView::OnLButtonUp(UINT flags, CPoint point) {
  CZCorvelView::OnLButtonUp(flags, point);
  // A drag selects text; only a click follows the link.
  const bool click = IsLinkClick(pressedAt_, point);
  pressedAt_ = CPoint(-1, -1);
  if (click) FollowLink(LinkAtClientPoint(*this, point));
}

void PanelHtmlView::FollowLink(const CString& link) {
  const CString scheme(u"javascript:");
  CorvelDoc* page = GetCorvelDocument();
  if (!page || link.Left(scheme.GetLength()).CompareNoCase(scheme) != 0) return;
  // The evaluation asks for a current document, which the program does not
  // have while no page is open.
  const bool lent = !GetJSCurrentDocument();
  if (lent) SetJSCurrentDocument(page);
  CString ignored;
  JSEvaluateInDocument(nullptr, page, link.Mid(scheme.GetLength()), u"panel link", CString(), 1, u"panel link",
                       &ignored, 0, true, true, true, true, 0, false);
  if (lent && GetJSCurrentDocument() == page) SetJSCurrentDocument(nullptr);
}

namespace {

// The view deletes itself with its window, which may go with the panel's
// before the panel lets go of this.
class PanelHtmlPage final : public PanelPageView {
 public:
  ~PanelHtmlPage() override {
    if (CWnd* window = Window()) window->DestroyWindow();
  }

  bool CreateChild(CWnd* parent, const RECT& rect, UINT id, CorvelDoc* document) override {
    auto* view = new PanelHtmlView;
    CCreateContext context;
    context.m_pCurrentDoc = document;
    context.m_pNewViewClass = RUNTIME_CLASS(PanelHtmlView);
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

 private:
  PanelHtmlView* view_ = nullptr;
  HWND window_ = nullptr;
  CorvelDoc* document_ = nullptr;
};

}  // namespace

std::unique_ptr<PanelPageView> MakePanelHtmlPage() { return std::make_unique<PanelHtmlPage>(); }
