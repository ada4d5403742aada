/*
 * Holds the single slot table that SyncSites reads through SiteInConnectionWizard.
 */
#include "server/ckm/admin_server_neighbours.h"

AdminServerNeighbours& GetAdminServerNeighbours() {
  static AdminServerNeighbours neighbours;
  return neighbours;
}
