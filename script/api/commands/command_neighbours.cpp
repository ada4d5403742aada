/*
 * Holds the single table of slots, built empty on first use and shared by owners and natives.
 */
#include "script/api/commands/command_neighbours.h"

CommandNeighbours& GetCommandNeighbours() {
  static CommandNeighbours neighbours;
  return neighbours;
}
