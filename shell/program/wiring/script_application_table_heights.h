// The formatting natives' conversion of the selected table's heights.
#pragma once

void WireScriptTableHeights();
void UnwireScriptTableHeights();
