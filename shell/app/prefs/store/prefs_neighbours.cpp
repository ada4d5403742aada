/*
 * Builds the program's one site-list neighbour on first call and returns it.
 */
#include "shell/app/prefs/store/prefs_neighbours.h"

#include "shell/app/prefs/store/site_list_prefs_neighbours.h"

PrefsNeighbours& DefaultPrefsNeighbours() {
  static SiteListPrefsNeighbours neighbours;
  return neighbours;
}
