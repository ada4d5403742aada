// Fills service tables with the program's own implementations.
#pragma once

void WireEngineServices();
void UnwireEngineServices();
