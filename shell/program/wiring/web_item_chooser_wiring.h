// The script API's conferencing link chooses its item in the chooser of
// server items, over the item list of the conferencing server's link.
#pragma once

void WireWebItemChooser();
void UnwireWebItemChooser();
