// What the main window takes from the site window and the start page in the
// running program: whether the site window shows its expanded view in the
// site files panel's group maximised in a main-window dock, its collapse
// through the site bar's toggle, that group's panel window, and the start
// page's place after each layout.
#pragma once

#include "shell/app/frames/main/main_frame_neighbours.h"

class SiteMainFrameNeighbours : public MainFrameNeighbours {
 public:
  bool SiteWindowExpandedAndDocked() override;
  void CollapseSiteWindow() override;
  CWnd* SitePanelWindow() override;
  void RepositionStartPage() override;
};

// Installed while the script layer is; removing leaves a neighbour another
// owner installed in place.
void InstallSiteMainFrameNeighbours();
void RemoveSiteMainFrameNeighbours();
