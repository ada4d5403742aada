#include "server/admin/admin_neighbours.h"

AdminNeighbours& GetAdminNeighbours() {
  static AdminNeighbours neighbours;
  return neighbours;
}
