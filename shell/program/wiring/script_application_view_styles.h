// What the editing view adds to the style values a script reads at the
// selection.
#pragma once

void WireScriptViewStyles();
void UnwireScriptViewStyles();
