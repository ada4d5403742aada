// What the lower libraries ask of page documents and their views: edits,
// styles, listeners, paths, and the networking library's file addresses.
#pragma once

void WireDocumentNeighbours();
void UnwireDocumentNeighbours();
