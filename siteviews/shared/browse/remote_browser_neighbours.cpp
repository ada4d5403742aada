/*
 * One table, built on the first call and shared by reference.
 */
#include "siteviews/shared/browse/remote_browser_neighbours.h"

RemoteBrowserNeighbours& GetRemoteBrowserNeighbours() {
  static RemoteBrowserNeighbours neighbours;
  return neighbours;
}
