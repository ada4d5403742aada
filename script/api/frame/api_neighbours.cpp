/*
 * Holds one slot table for the whole process, made on first use and never freed.
 */
#include "script/api/frame/api_neighbours.h"

ScriptApiNeighbours& GetScriptApiNeighbours() {
  static auto* neighbours = new ScriptApiNeighbours;
  return *neighbours;
}
