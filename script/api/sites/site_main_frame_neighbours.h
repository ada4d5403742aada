// What the main window takes from the site window in the running program:
// whether the site window shows its expanded view in the site files panel's
// group maximised in a main-window dock, its collapse through the site
// bar's toggle, and that group's panel window.
#pragma once

#include "shell/app/frames/main/main_frame_neighbours.h"

class SiteMainFrameNeighbours : public MainFrameNeighbours {
 public:
  bool SiteWindowExpandedAndDocked() override;
  void CollapseSiteWindow() override;
  CWnd* SitePanelWindow() override;
};

// Installed while the script layer is; removing leaves a neighbour another
// owner installed in place.
void InstallSiteMainFrameNeighbours();
void RemoveSiteMainFrameNeighbours();
