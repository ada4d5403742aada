// The editing views and their items as the script layer looks them up.
#pragma once

void WireScriptRuntimeViews();
void UnwireScriptRuntimeViews();
