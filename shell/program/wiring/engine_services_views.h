// What the editing views and their dialogs ask of the application: the
// fonts of an encoding, the drawing tool's markup, table header bars, and
// the search dialog's folder chooser and help.
#pragma once

void WireViewNeighbours();
void UnwireViewNeighbours();
