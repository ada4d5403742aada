/*
 * One shared table, created empty at first call, serves every caller.
 */
#include "server/connect/wizard/connection_wizard_neighbours.h"

ConnectionWizardNeighbours& GetConnectionWizardNeighbours() {
  static ConnectionWizardNeighbours neighbours;
  return neighbours;
}
