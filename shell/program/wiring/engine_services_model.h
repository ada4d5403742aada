// What the document model and the edits ask of the layers above: font
// faces and character sets, positioning, STYLE properties, server markup,
// and the current role's writing rules.
#pragma once

void WireModelNeighbours();
void UnwireModelNeighbours();
