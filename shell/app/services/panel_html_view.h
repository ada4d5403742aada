// The page view of the program's HTML panels (the Tasks panel, the
// extensions' panels): the editing view over the panel's page, for reading
// only and without the editor's visual aids. Installed as the panels'
// page-view factory at start-up.
#pragma once

#include "engine/view/view/corvel_view.h"

class PanelHtmlView : public CZCorvelView {
  DECLARE_DYNCREATE(PanelHtmlView)

 public:
  bool BrowsesOnly() const override { return true; }

 protected:
  int OnCreate(LPCREATESTRUCT cs) override;
};

void InstallPanelHtmlViews();
void RemovePanelHtmlViews();
