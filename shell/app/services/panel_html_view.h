// The page view of the Tasks panel: the editing view over the panel's page,
// for reading only and without the editor's visual aids. A click on a
// "javascript:" link runs its script in the panel's page, which is how the
// panel's pages drive it.
#pragma once

#include <memory>

#include "engine/view/view/corvel_view.h"
#include "platform/afx/wnd.h"

class PanelPageView;

class PanelHtmlView : public CZCorvelView {
  DECLARE_DYNCREATE(PanelHtmlView)

 public:
  bool BrowsesOnly() const override { return true; }

 protected:
  int OnCreate(LPCREATESTRUCT cs) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;

 private:
  // The script of a "javascript:" link, run in the panel's page; other
  // links lead nowhere from a panel.
  void FollowLink(const CString& link);

  CPoint pressedAt_{-1, -1};
};

std::unique_ptr<PanelPageView> MakePanelHtmlPage();
