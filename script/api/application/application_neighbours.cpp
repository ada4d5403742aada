/*
 * Makes the one shared slot table on first use and never frees it.
 */
#include "script/api/application/application_neighbours.h"

ApplicationNeighbours& GetApplicationNeighbours() {
  static auto* neighbours = new ApplicationNeighbours;
  return *neighbours;
}
