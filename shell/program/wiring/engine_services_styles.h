// What the style operations take from the program: its open pages, opening
// and saving them, and the outside CSS editor the user chose.
#pragma once

void WireStyleOperationNeighbours();
void UnwireStyleOperationNeighbours();
