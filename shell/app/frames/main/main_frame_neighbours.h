// What the main window takes from the site window, the floating panels'
// options menus and the start page, which other subsystems make. The base answers are those of a program
// without them; their owners derive from it, tests hand in a double.
#pragma once

#include "foundation/clients/scoped_client.h"

class CWnd;

class MainFrameNeighbours {
 public:
  virtual ~MainFrameNeighbours() = default;

  // The site window shows its expanded view in a panel container maximised
  // in its dock (not floating).
  virtual bool SiteWindowExpandedAndDocked() { return false; }
  // The site bar's expand/collapse command.
  virtual void CollapseSiteWindow() {}
  // The site container's current panel window; null without one.
  virtual CWnd* SitePanelWindow() { return nullptr; }
  // The floating panel whose options menu is open; null when none is.
  virtual CWnd* PanelWithOpenOptionsMenu() { return nullptr; }
  // The start page places its host view and browser in the laid-out window.
  virtual void RepositionStartPage() {}
};

// The installed neighbours (ScopedClient<MainFrameNeighbours>), or else the
// neutral answers.
MainFrameNeighbours& GetMainFrameNeighbours();
template <>
ClientSlot<MainFrameNeighbours>& InstalledSlot<MainFrameNeighbours>();
