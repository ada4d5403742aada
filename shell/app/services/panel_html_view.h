// The page view of the program's HTML panels (the Tasks panel, the
// extensions' panels): the editing view over the panel's page, for reading
// only and without the editor's visual aids. A click on a "javascript:" link
// runs its script in the panel's page, which is how the panels' pages drive
// them. Installed as the panels' page-view factory at start-up.
#pragma once

#include "engine/view/view/corvel_view.h"
#include "platform/afx/wnd.h"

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

void InstallPanelHtmlViews();
void RemovePanelHtmlViews();
