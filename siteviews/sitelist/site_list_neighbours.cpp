/*
 * Holds the process's one set of functions, empty until installed.
 */
#include "siteviews/sitelist/site_list_neighbours.h"

SiteListDialogNeighbours& GetSiteListDialogNeighbours() {
  static SiteListDialogNeighbours neighbours;
  return neighbours;
}
