// The hotspot editing of one client-side image map as an image item drives
// it: mouse gestures and arrow keys over the picture, the cursor, drawing
// the areas and their handles, and the attribute changes that the item
// records as edits. Coordinates are image pixels from the picture's top
// left corner. The editing view keeps one per MAP of its page; the images
// subsystem supplies the working ones, and a bare map answers nothing.
#pragma once

#include <vector>

#include "engine/model/history/edit_descriptor.h"
#include "engine/model/names/attr_list.h"
#include "engine/model/positions/run_pos.h"
#include "platform/base/system/windef.h"

class CDC32;
class ViewItem;
class ViewItemGraphicState;

// The attributes one AREA is to have; area is null for a new one. The
// receiver frees the list.
struct ImageMapAreaEdit {
  Run* area = nullptr;
  AttrList attributes{};
};

// Drag kinds of a hotspot gesture.
inline constexpr int kHotspotDragNone = 0;
inline constexpr int kHotspotDragMove = 1;
inline constexpr int kHotspotDragReshape = 2;
inline constexpr int kHotspotDragNew = 3;

class ImageMapHotspots {
 public:
  virtual ~ImageMapHotspots() = default;

  // The image's state joins the map's (and learns the map); with makeActive
  // it holds the selection the map edits.
  virtual void AttachState(ViewItemGraphicState* /*state*/, bool /*makeActive*/) {}
  // The state is going away.
  virtual void ForgetState(ViewItemGraphicState* /*state*/) {}
  virtual bool IsActiveState(const ViewItemGraphicState* /*state*/) const { return false; }
  // The image item that shows the map now; null lets it go.
  virtual void SetImageItem(ViewItem* /*item*/) {}

  // A press: true when the map takes the gesture.
  virtual bool BeginDrag(POINT /*p*/, bool /*shift*/) { return false; }
  // True when something changed.
  virtual bool Drag(POINT /*p*/, bool /*shift*/, bool /*control*/) { return false; }
  virtual bool EndDrag(POINT /*p*/) { return false; }
  // The kind of the gesture that ended last.
  virtual int LastDragKind() const { return kHotspotDragNone; }
  virtual bool OnArrowKey(int /*key*/, int /*step*/, bool /*resize*/, bool /*large*/) { return false; }
  // The cursor over the point; 0 for none of its own.
  virtual int GetCursor(POINT /*p*/) { return 0; }
  // What the last change touched (image pixels).
  virtual RECT GetInvalidRect() const { return RECT{0, 0, 0, 0}; }
  // The step a move or resize records.
  virtual const EditDescriptor* GetPendingEdit() const { return nullptr; }
  // The new area after drawing (all attributes), or the changed areas'
  // attributes after a move or resize (attrId only); false when none.
  virtual bool CollectAreaEdits(std::vector<ImageMapAreaEdit>* /*edits*/, int /*attrId*/) { return false; }
  // Where a new AREA goes; false (and the range untouched) without a MAP.
  virtual bool GetInsertRange(RunRange* /*out*/) { return false; }
  virtual void DeselectAll() {}

  // offset: where the picture's top left corner is drawn.
  virtual void DrawAreas(CDC32* /*dc*/, POINT /*offset*/) {}
  virtual void DrawSelection(CDC32* /*dc*/, POINT /*offset*/) {}
};
