// The template natives' insert of a chosen shared asset through the insert
// bar's object of its kind.
#pragma once

void WireScriptAssetInsertion();
void UnwireScriptAssetInsertion();
