// The style panels' pieces the lower libraries open: the colour picker of
// every colour button, and the script menus the menu buttons drop by name.
#pragma once

void WireStylesUi();
void UnwireStylesUi();
