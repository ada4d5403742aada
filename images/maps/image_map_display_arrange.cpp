// Aligning, sizing and scaling the areas of a map, and drawing them.
#include <memory>

#include "engine/layout/objects/view_item_graphic_state.h"
#include "engine/view/view/paint/view_image_maps.h"
#include "foundation/drawing/dc32.h"
#include "images/maps/image_map_display.h"
#include "platform/gdi/afxgdi.h"
#include "platform/gdi/wingdi.h"

namespace {

// A COLORREF keeps red in its low byte, so 0xFFFF66 is red 0x66 with full green and blue, a pale
// cyan and not a yellow.
constexpr COLORREF kMapAreaFill = 0xFFFF66;
constexpr COLORREF kMapHandleColour = 0xFFFF00;
constexpr COLORREF kMapDragOutline = 0xFFA800;

// Zero width or height counts as empty, and so do the inverted bounds of a polygon without points.
bool IsEmptyArrangeRect(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// The edge of the side: 0 left, 1 top, 2 right, 3 bottom.
int MapEdge(const RECT& r, int side) {
  switch (side) {
    case 0: return r.left;
    case 1: return r.top;
    case 2: return r.right;
    default: return r.bottom;
  }
}

int MapSideIndex(const CString& side) {
  if (side == u"left") return 0;
  if (side == u"top") return 1;
  if (side == u"right") return 2;
  if (side == u"bottom") return 3;
  return -1;
}

// The texts stand in the order of the shapes, which CollectCoords relies on to pair them up again.
std::vector<CString> CoordsOf(const std::vector<CImageMapShape*>& shapes) {
  std::vector<CString> coords;
  for (CImageMapShape* shape : shapes) coords.push_back(shape->GetCoordsText());
  return coords;
}

}  // namespace

// The outermost selected area on the given side is the reference and the others move to its edge.
// With left edges 10, 5 and 60 aligned left, the target is 5 and the others move by -5 and -55.
bool CImageMapDisplay::AlignIn(const ImageMapSelection* selection, const CString& side) {
  const int index = MapSideIndex(side);
  if (index < 0) return false;
  const std::vector<CImageMapShape*> selected = SelectedIn(selection);
  CImageMapShape* reference = nullptr;
  for (CImageMapShape* shape : selected) {
    // An empty reference gives way to the next shape without comparing edges.
    if (!reference || IsEmptyArrangeRect(reference->GetBounds())) {
      reference = shape;
      continue;
    }
    const int edge = MapEdge(shape->GetBounds(), index);
    const int best = MapEdge(reference->GetBounds(), index);
    // Left and top look for the smallest edge, right and bottom for the largest. The comparison is
    // strict, so on a tie the earlier shape stays the reference.
    if (index < 2 ? edge < best : edge > best) reference = shape;
  }
  if (!reference) return false;
  const int target = MapEdge(reference->GetBounds(), index);
  bool moved = false;
  for (CImageMapShape* shape : selected) {
    if (shape == reference) continue;
    const int by = target - MapEdge(shape->GetBounds(), index);
    // The move stands before "|| moved" on purpose: the other way round, the first success would
    // short-circuit the remaining moves.
    moved = (index == 0 || index == 2 ? MoveShape(*shape, by, 0) : MoveShape(*shape, 0, by)) || moved;
  }
  return moved;
}

void CImageMapDisplay::AlignSelected(const CString& side) { AlignIn(active_, side); }

// Here the reference is the area selected last, whatever its place or size. False when nothing is
// selected or when that area has no shape in this map.
bool CImageMapDisplay::SameSizeIn(const ImageMapSelection* selection, bool widthNotHeight) {
  if (!selection || selection->selectedAreas.empty()) return false;
  Run* lastArea = selection->selectedAreas.back();
  const CImageMapShape* reference = nullptr;
  for (const std::unique_ptr<CImageMapShape>& shape : shapes_)
    if (shape->areaRun == lastArea) reference = shape.get();
  if (!reference) return false;
  const RECT r = reference->GetBounds();
  bool resized = false;
  for (CImageMapShape* shape : SelectedIn(selection)) {
    const RECT b = shape->GetBounds();
    // Just the right or the bottom edge is asked to move, by the difference in size: an area 20
    // wide against a reference 40 wide gets dr = 20. The reference itself gets 0.
    const int dr = (r.right - r.left) - (b.right - b.left);
    const int db = (r.bottom - r.top) - (b.bottom - b.top);
    resized = (widthNotHeight ? ResizeShape(*shape, 0, 0, dr, 0) : ResizeShape(*shape, 0, 0, 0, db)) || resized;
  }
  return resized;
}

void CImageMapDisplay::MakeSelectedSameSize(bool widthNotHeight) { SameSizeIn(active_, widthNotHeight); }

void CImageMapDisplay::ScaleAll(double sx, double sy) {
  for (const std::unique_ptr<CImageMapShape>& shape : shapes_) {
    // The scaling is bracketed by BeginChange and EndChange, and the shape's invalid rectangle is
    // gathered after the bracket closes.
    shape->BeginChange();
    shape->ScaleBy(sx, sy);
    shape->EndChange();
    AddInvalid(shape->invalid);
  }
}

// Both lists must come from the same selection in the same order, since before is indexed without
// a check. Results are appended to changed.
void CImageMapDisplay::CollectCoords(const std::vector<CImageMapShape*>& shapes, const std::vector<CString>& before,
                                     std::vector<AreaCoords>* changed) {
  for (size_t i = 0; i < shapes.size(); ++i) {
    const CString now = shapes[i]->GetCoordsText();
    if (now != before[i]) changed->push_back(AreaCoords{shapes[i]->areaRun, now});
  }
}

// The COORDS are captured before AlignIn alters the shapes. The list is not cleared here, so pass
// an empty one if the result is to speak of this call alone.
bool CImageMapDisplay::AlignAreas(const ImageMapSelection& selection, const CString& side,
                                  std::vector<AreaCoords>* changed) {
  const std::vector<CImageMapShape*> selected = SelectedIn(&selection);
  const std::vector<CString> before = CoordsOf(selected);
  if (!AlignIn(&selection, side)) return false;
  CollectCoords(selected, before, changed);
  return !changed->empty();
}

// Two areas other than polygons are needed, one to give the size and one to take it.
bool CImageMapDisplay::CanMakeSameSize(const ImageMapSelection& selection) {
  int sizable = 0;
  for (CImageMapShape* shape : SelectedIn(&selection))
    if (!shape->IsPoly()) ++sizable;
  return sizable > 1;
}

bool CImageMapDisplay::MakeSameSize(const ImageMapSelection& selection, bool width, std::vector<AreaCoords>* changed) {
  const std::vector<CImageMapShape*> selected = SelectedIn(&selection);
  const std::vector<CString> before = CoordsOf(selected);
  if (!SameSizeIn(&selection, width)) return false;
  CollectCoords(selected, before, changed);
  return !changed->empty();
}

void CImageMapDisplay::DrawAreas(CDC32* dc, POINT offset) {
  if (shapes_.empty()) return;
  CBrush halftone;
  // The CBrush takes over the handle and deletes it when it goes out of scope.
  halftone.Attach(::CreateHalftoneBrush());
  CPen outline(PS_SOLID, 1, RGB(0, 0, 0));
  CPen* oldPen = dc->SelectObject(&outline);
  CBrush* oldBrush = dc->SelectObject(&halftone);
  const COLORREF oldText = dc->SetTextColor(kMapAreaFill);
  // Every other pixel of the picture shows through: the pattern's fill
  // pixels are masked against white, then merged over black.
  const COLORREF oldBack = dc->SetBkColor(RGB(255, 255, 255));
  const int oldMix = dc->SetROP2(R2_MASKPEN);
  for (auto it = shapes_.rbegin(); it != shapes_.rend(); ++it) (*it)->DrawOutline(dc, offset);
  dc->SetBkColor(RGB(0, 0, 0));
  // The first pass leaves picture AND fill in the pattern's fill pixels, and OR with the fill then
  // makes them exactly the fill colour. The black pen clears its pixels in the first pass and adds
  // nothing in the second.
  dc->SetROP2(R2_MERGEPEN);
  for (const std::unique_ptr<CImageMapShape>& shape : shapes_) shape->DrawOutline(dc, offset);
  dc->SetROP2(oldMix);
  dc->SetBkColor(oldBack);
  dc->SetTextColor(oldText);
  // The old objects go back before the local pen and brush are destroyed, as GDI objects must not
  // be deleted while selected.
  dc->SelectObject(oldBrush);
  dc->SelectObject(oldPen);
}

void CImageMapDisplay::DrawSelection(CDC32* dc, POINT offset) {
  if (!moved_)
    for (CImageMapShape* shape : SelectedIn(active_)) shape->DrawHandles(dc, offset, kMapHandleColour);
  // The dragged shape is shared by all maps, so mode_ tells whether this display has a drag of its
  // own to draw.
  if (mode_ == 0 || !DraggedShape()) return;
  CPen pen(PS_SOLID, 1, kMapDragOutline);
  CPen* oldPen = dc->SelectObject(&pen);
  // With the null brush the picture stays visible inside the outline.
  HGDIOBJ oldBrush = dc->SelectObject(::GetStockObject(NULL_BRUSH));
  DraggedShape()->DrawOutline(dc, offset);
  dc->SelectObject(oldBrush);
  dc->SelectObject(oldPen);
}

void InstallImageMapDisplays() {
  // The maker hands ownership of each new display to its caller.
  SetImageMapMaker([](Run* mapRun, const CString& name, int codePage) -> std::unique_ptr<ViewImageMap> {
    return std::make_unique<CImageMapDisplay>(mapRun, name, codePage);
  });
}
