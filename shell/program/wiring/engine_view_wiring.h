// The editing view's commands reach the program's dialogs, the current
// role's CSS rule, the clipboard and the pop-up tips.
#pragma once

void WireEngineView();
void UnwireEngineView();
