// The image maps an editing view keeps for the images on its page. The
// images subsystem makes the real objects (shapes, drawing, hit testing)
// through the maker it installs; until then each map is a record of its
// name, MAP element and code page, which is all the view itself reads.
#pragma once

#include <memory>
#include <vector>

#include "engine/layout/objects/image_map_hotspots.h"
#include "engine/model/positions/run_pos.h"
#include "platform/base/strings/cstring.h"

class ImageMapSelection;

class ViewImageMap : public ImageMapHotspots {
 public:
  // mapRun is the MAP element, or null for a map an image needs that the
  // page does not define yet.
  ViewImageMap(Run* mapRun, CString name, int codePage)
      : mapRun_(mapRun), name_(std::move(name)), codePage_(codePage) {}
  ~ViewImageMap() override = default;
  ViewImageMap(const ViewImageMap&) = delete;
  ViewImageMap& operator=(const ViewImageMap&) = delete;

  const CString& Name() const { return name_; }
  Run* MapRun() const { return mapRun_; }
  int CodePage() const { return codePage_; }
  // An edit reached the view: a map whose MAP element the range touches
  // refreshes the images that use it (not for edit kinds whose flags have
  // bit 4).
  virtual void OnEdit(const RunRange& /*range*/, int /*editKind*/) {}
  // Lets go of its shapes and images before it is deleted.
  virtual void Empty() {}

  // ---- arranging the selected hotspots (the shapes know their geometry) ----
  // The new COORDS of an area an arranging operation moved or resized.
  struct AreaCoords {
    Run* area;
    CString coords;
  };
  // Aligns the selected areas to the side ("left", "top", "right" or
  // "bottom"); false when none moved.
  virtual bool AlignAreas(const ImageMapSelection& /*selection*/, const CString& /*side*/,
                          std::vector<AreaCoords>* /*changed*/) {
    return false;
  }
  // The selected areas' shapes allow one width or height for all of them.
  virtual bool CanMakeSameSize(const ImageMapSelection& /*selection*/) { return false; }
  virtual bool MakeSameSize(const ImageMapSelection& /*selection*/, bool /*width*/,
                            std::vector<AreaCoords>* /*changed*/) {
    return false;
  }

 private:
  Run* mapRun_;
  CString name_;
  int codePage_;
};

// Null: maps are plain records.
using ImageMapMaker = std::unique_ptr<ViewImageMap> (*)(Run* mapRun, const CString& name, int codePage);
void SetImageMapMaker(ImageMapMaker maker);
std::unique_ptr<ViewImageMap> MakeImageMap(Run* mapRun, const CString& name, int codePage);
