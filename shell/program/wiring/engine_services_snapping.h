// What the box geometry takes from the editing view: snapping a dragged
// corner to the grid (not while Alt is held) and the dotted pattern its
// frames are painted with.
#pragma once

void WireSnappingNeighbours();
void UnwireSnappingNeighbours();
