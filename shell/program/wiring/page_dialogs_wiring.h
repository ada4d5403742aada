// The page-editing dialogs the script natives and the editing view open.
#pragma once

void WirePageDialogs();
void UnwirePageDialogs();
