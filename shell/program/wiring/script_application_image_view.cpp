/*
 * Gives the image natives access to the picture selected in an editing view: whether there is one,
 * whether a crop is under way, and the repaint, crop and reload steps. The lookups start from
 * SelectedObjectItem, which yields null for another kind of view or an empty selection, so the
 * actions then do nothing or answer false.
 */
#include "shell/program/wiring/script_application_image_view.h"

#include "engine/layout/objects/view_item_graphic.h"
#include "engine/view/selection/view_selection_controller.h"
#include "engine/view/view/corvel_view.h"
#include "foundation/urls/url_object.h"
#include "script/api/images/image_editor.h"

namespace {

ViewItem* SelectedObjectItem(CView* view) {
  CorvelView* editing = CorvelView::CastToCorvelView(view);
  ViewSelectionController* selection = editing ? editing->GetViewSelection() : nullptr;
  return selection ? selection->GetSelectedObjectItem() : nullptr;
}

// Narrower than ImageSelected, which asks the item's IsImage: here the item must be of type
// kItemGraphic, which is what permits the static_cast.
ViewItemGraphic* SelectedGraphic(CView* view) {
  ViewItem* item = SelectedObjectItem(view);
  return item && item->IsType(kItemGraphic) ? static_cast<ViewItemGraphic*>(item) : nullptr;
}

bool ImageSelected(CView* view) {
  ViewItem* item = SelectedObjectItem(view);
  return item && item->IsImage();
}

// One picture at a time is cropped, in whichever view shows it.
bool Cropping(CView* view) { return CorvelView::CastToCorvelView(view) && ViewItemGraphic::CurrentCropImage(); }

bool RefreshSelectedPicture(CView* view, bool repaint) {
  ViewItemGraphic* graphic = SelectedGraphic(view);
  if (!graphic) return false;
  RECT shown;
  graphic->GetRect(&shown);
  // Needs no null check: SelectedGraphic found a graphic through the same cast of the same view.
  CorvelView* editing = CorvelView::CastToCorvelView(view);
  editing->InvalidateLogicalRect(shown);
  // Without repaint just the picture's rectangle is marked for drawing; with it the whole view is.
  // UpdateWindow then paints at once instead of waiting for the next paint message.
  if (repaint) editing->Invalidate();
  editing->UpdateWindow();
  return true;
}

void StartCropTracker(CView* view) {
  if (ViewItemGraphic* graphic = SelectedGraphic(view)) graphic->StartCropping();
}

// The picture's file changed under it: it is read again and drawn anew.
void ReloadSelectedPicture(CView* view) {
  ViewItemGraphic* graphic = SelectedGraphic(view);
  if (!graphic || !graphic->image) return;
  // The reload has to come first, since the refresh paints at once and would otherwise draw the
  // old picture.
  graphic->image->Reload(1);
  RefreshSelectedPicture(view, false);
}

}  // namespace

void WireScriptImageView() {
  ImageViewNeighbours& images = GetImageViewNeighbours();
  images.imageSelected = ImageSelected;
  images.cropping = Cropping;
  images.refreshSelectedPicture = RefreshSelectedPicture;
  images.startCropTracker = StartCropTracker;
  images.reloadSelectedPicture = ReloadSelectedPicture;
}

void UnwireScriptImageView() { GetImageViewNeighbours() = ImageViewNeighbours(); }
