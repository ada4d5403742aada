/*
 * Holds the program's one slot table, built on the first call.
 */
#include "server/admin/roles/role_sheet_neighbours.h"

RoleSheetNeighbours& GetRoleSheetNeighbours() {
  static RoleSheetNeighbours neighbours;
  return neighbours;
}
