#include "shell/app/prefs/prefs_neighbours.h"

PrefsNeighbours& DefaultPrefsNeighbours() {
  static PrefsNeighbours neighbours;
  return neighbours;
}
