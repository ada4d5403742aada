// Movies in the running program: their links for the site's link fixer,
// their previews in the design view, and the outside movie libraries
// unloaded as the program ends.
#pragma once

void WireMedia();
void UnwireMedia();
