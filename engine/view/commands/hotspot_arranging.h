// The layer arranging commands on the hotspots of an image map: the
// selected areas of the image selected whole, arranged by the view's image
// map object and written back as recorded steps.
#pragma once

#include "platform/base/strings/cstring.h"

class CorvelView;
class ImageMapSelection;
class ViewImageMap;
struct Run;

struct HotspotSelection {
  ImageMapSelection* selection = nullptr;
  Run* map = nullptr;
  ViewImageMap* imageMap = nullptr;
};

// The selection is an image with hotspots selected in its map.
bool GetHotspotSelection(CorvelView& view, HotspotSelection* out);
int SelectedHotspotCount(const HotspotSelection& hotspots);
bool MapHasAreas(const HotspotSelection& hotspots);

// side: "left", "top", "right" or "bottom".
void AlignHotspots(CorvelView& view, const HotspotSelection& hotspots, const CString& side);
void MakeHotspotsSameSize(CorvelView& view, const HotspotSelection& hotspots, bool width);
// The selected areas go before every other area of the map (front) or after
// them (back), one recorded step.
void ArrangeHotspots(CorvelView& view, const HotspotSelection& hotspots, bool front);
