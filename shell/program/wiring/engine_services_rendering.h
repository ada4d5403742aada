// What the server-markup renderer asks of a page document: its server
// language, its styles after rendering, and its active editing view around
// the rendering.
#pragma once

void WireRenderingNeighbours();
void UnwireRenderingNeighbours();
