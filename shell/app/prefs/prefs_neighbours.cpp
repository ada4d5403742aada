/*
 * Hands out one shared set of neighbours, built on first use.
 */
#include "shell/app/prefs/prefs_neighbours.h"

#include "shell/app/prefs/site_list_prefs_neighbours.h"

PrefsNeighbours& DefaultPrefsNeighbours() {
  static SiteListPrefsNeighbours neighbours;
  return neighbours;
}
