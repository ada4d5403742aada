// The style panels' pieces the lower libraries open: the colour picker of
// every colour button, the script menus the menu buttons drop by name, and
// the CSS styles panel with the new style dialog.
#pragma once

void WireStylesUi();
void UnwireStylesUi();
