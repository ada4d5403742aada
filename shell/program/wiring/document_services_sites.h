// The site list as the engine's spacer images and the site definition files
// ask for it: site lookups by path, the layout-mode preferences and the
// program's file dialogs.
#pragma once

void WireSiteServices();
void UnwireSiteServices();
