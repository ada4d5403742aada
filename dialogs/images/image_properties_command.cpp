/*
 * Runs the image properties dialog modally and, when it ends with OK, writes its values to the
 * document and flushes the view's pending layout. The selection variant first finds the IMG run
 * behind the selected item.
 */
#include "dialogs/images/image_properties_command.h"

#include "dialogs/images/image_prop_dialog.h"
#include "dialogs/images/page_image_site.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/layout/items/view_item.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "engine/view/selection/view_selection_controller.h"
#include "engine/view/view/corvel_view.h"

// False does not mean an unchanged page: Apply may have written values before the user cancelled.
bool ShowImagePropertiesDialog(CorvelView& view, Run* image) {
  CImagePropDialog dialog(&view, image);
  if (dialog.DoModal() != IDOK) return false;
  PageImageSite site(view);
  if (CorvelDoc* doc = view.GetCorvelDocument()) ApplyImageProperties(*doc, image, dialog.Values(), &site);
  view.FlushPendingLayout();
  return true;
}

bool ShowSelectedImageProperties(CView* view) {
  auto* corvel = dynamic_cast<CorvelView*>(view);
  ViewSelectionController* selection = corvel ? corvel->GetViewSelection() : nullptr;
  ViewItem* item = selection ? selection->GetSelectedObjectItem() : nullptr;
  Run* image = item ? item->GetSourceRun() : nullptr;
  // A null at any step of the chain above ends here.
  if (!image || image->tag != TAG_IMG) return false;
  return ShowImagePropertiesDialog(*corvel, image);
}
