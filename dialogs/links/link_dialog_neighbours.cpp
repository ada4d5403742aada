/*
 * Holds the single shared set of slots, made on first use.
 */
#include "dialogs/links/link_dialog_neighbours.h"

LinkDialogNeighbours& GetLinkDialogNeighbours() {
  static LinkDialogNeighbours neighbours;
  return neighbours;
}
