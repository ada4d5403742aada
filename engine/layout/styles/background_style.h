// An element's background as layout paints it: its colour and its picture
// (tiled by the picture's own tiling, or from a position), computed once
// per resolver and kept in the run's view cache until an edit drops it.
#pragma once

#include "foundation/neighbours/view_cache_entries.h"
#include "platform/base/system/windef.h"

class CDC32;
class ViewStyleResolver;
struct Run;

// The run's background; out holds one reference to its picture, which
// ReleaseBackground drops. A picture that cannot be had leaves it null.
void ResolveBackground(Run* run, ViewStyleResolver* resolver, BackgroundInfo* out);
void ReleaseBackground(BackgroundInfo* info);

// The picture over area, drawn only inside clip (logical coordinates);
// nothing without a picture.
void PaintBackground(const BackgroundInfo& info, CDC32* dc, const RECT& area, const RECT& clip);
// The run's background picture over area, inside clip.
void PaintRunBackgroundImage(Run* run, ViewStyleResolver* resolver, CDC32* dc, const RECT& area, const RECT& clip);
// The page's own background: the BODY's colour (white without one) and
// its picture, over area.
void PaintPageBackground(Run* body, ViewStyleResolver* resolver, CDC32* dc, const RECT& area);
