// The image natives' reach into the editing view's selected picture.
#pragma once

void WireScriptImageView();
void UnwireScriptImageView();
