// What the site list dialog tells the site window that opened it and the
// views that show setup steps. The site window and those views install
// their functions; until then nobody hears.
#pragma once

struct SiteListDialogNeighbours {
  // The site window marks its list of sites as being edited.
  // Left empty by the program: it makes no site window.
  void (*beginSiteEdit)() = nullptr;
  // Editing ended; whether another entry than the current one was chosen.
  // Left empty by the program: it makes no site window.
  void (*endSiteEdit)(bool selectionChanged) = nullptr;
  // The site window's bar fills its list of sites again.
  // Left empty by the program: it makes no site window.
  void (*refreshSiteBar)() = nullptr;
  // Every view of setup steps refreshes them when it is next shown.
  void (*markInstructionsForUpdate)() = nullptr;
};

SiteListDialogNeighbours& GetSiteListDialogNeighbours();
