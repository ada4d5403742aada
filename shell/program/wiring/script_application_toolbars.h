// The script toolbar natives' reach into the application's toolbar set.
#pragma once

void WireScriptToolbarSet();
void UnwireScriptToolbarSet();
