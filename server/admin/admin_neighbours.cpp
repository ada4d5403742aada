/*
 * Keeps one table of slots for the whole program and sends a site's removal through it, answering
 * true while the slot is empty.
 */
#include "server/admin/admin_neighbours.h"

#include "foundation/neighbours/empty_slot.h"

AdminNeighbours& GetAdminNeighbours() {
  static AdminNeighbours neighbours;
  return neighbours;
}

bool RemoveSiteFromPublishingServer(CSiteInfo& site) {
  if (auto remove = GetAdminNeighbours().removeFromServer) return remove(site);
  NoteEmptySlot("AdminNeighbours.removeFromServer");
  return true;
}
