// The layout-box natives' edits, made on the geometry the editing view
// keeps of the table.
#pragma once

void WireScriptLayoutBoxes();
void UnwireScriptLayoutBoxes();
