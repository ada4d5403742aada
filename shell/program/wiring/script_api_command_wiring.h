// The script layer's document command natives and window measures reach the
// editing view, its frame and the page they act on.
#pragma once

void WireScriptApiCommands();
void UnwireScriptApiCommands();
