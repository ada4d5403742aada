/*
 * Lets the page shown in a panel be driven by clicks on its links. The press position is kept from
 * button down to button up; if the two points pass for a click, the link under the pointer is
 * looked up and a "javascript:" link has its script run against the panel's own page.
 */
#include "shell/app/services/panel_html_view.h"

#include <memory>

#include "engine/document/core/corvel_doc.h"
#include "engine/view/view/paint/view_links.h"
#include "script/runtime/js_evaluate.h"
#include "script/runtime/js_interp.h"
#include "shell/app/services/view_panel_page.h"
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
  // Forgotten at once, so that a later release without a press of its own is not measured against
  // this one.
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
  // The script may have made another document current, and that choice is kept; the page is taken
  // back just when it is still the one lent.
  if (lent && GetJSCurrentDocument() == page) SetJSCurrentDocument(nullptr);
}

std::unique_ptr<PanelPageView> MakePanelHtmlPage() { return std::make_unique<ViewPanelPage<PanelHtmlView>>(); }
