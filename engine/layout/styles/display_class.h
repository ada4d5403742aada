// An element's display class as layout reads it: what CSS display makes of
// the element, kept in the run's view cache until an edit reaches it.
#pragma once

class Run;
class StyleSet;

enum DisplayClass : int { kDisplayNormal = 0, kDisplayNone = 1, kDisplayInline = 2, kDisplayBlock = 3 };

// Positioned layers by their pseudo-tag or marker.
bool IsAbsoluteLayer(const Run* run);
bool IsRelativeLayer(const Run* run);

// The class from the element's computed style (null: none); cached on the
// run, so later calls answer the first result until the cache is emptied.
int GetDisplayClass(Run* run, const StyleSet* style);
