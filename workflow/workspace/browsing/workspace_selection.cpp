// The editing toolbars follow the selection: a picture selected on its own
// brings the image toolbar in place of the text toolbar, anything else the
// text toolbar back.
#include "SiteFTP/definitions/site_info.h"
#include "engine/layout/objects/view_item_graphic.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "engine/model/selection/corvel_selection_manager.h"
#include "engine/view/selection/view_selection_controller.h"
#include "engine/view/services/view_services.h"
#include "engine/view/view/corvel_view.h"
#include "server/admin/records/group_settings.h"
#include "server/admin/records/role_lookups.h"
#include "shell/app/frames/document/cz_corvel_frame.h"
#include "shell/app/frames/managers/active_frame.h"
#include "workflow/workspace/workspace_manager.h"

namespace {

// The selection is one picture element, whole.
bool SelectsOneImage(CorvelView& view) {
  const RunRange* range = view.GetSelectionRange();
  ViewSelectionController* selection = view.GetViewSelection();
  if (range == nullptr || selection == nullptr) return false;
  const Run* run = range->start.run;
  if (run == nullptr || run != range->end.run || range->start.offset != kOffsetBefore ||
      range->end.offset != kOffsetAfter)
    return false;
  return dynamic_cast<ViewItemGraphic*>(selection->GetSelectedObjectItem()) != nullptr && run->kind == RUN_EMPTY_TAG &&
         run->tag == TAG_IMG;
}

// A role that keeps the user to the shared pictures has no image toolbar.
bool RoleRestrictsImages() {
  const CZGroupSettings* role = GetCurrentGroupSettings();
  return role != nullptr && role->image_only_shared_assets;
}

}  // namespace

void WorkspaceManager::ListenToSelection() {
  CorvelSelectionManager* manager = ViewSelectionManager();
  if (manager == nullptr || FAILED(manager->AddListener(this, 1, &selectionNode_, true))) return;
  selectionManager_ = manager;
}

void WorkspaceManager::StopListeningToSelection() {
  if (selectionManager_ != nullptr && selectionManager_ == ViewSelectionManager())
    selectionManager_->RemoveListener(selectionNode_);
  selectionManager_ = nullptr;
  selectionNode_ = nullptr;
}

void WorkspaceManager::SelectionChanged(DWORD, ICorvelSelection* selection) { OnSelectionChanged(selection); }

void WorkspaceManager::OnSelectionChanged(ICorvelSelection* selection) {
  DWORD kind = 0;
  RunRange range;
  HWND window = nullptr;
  if (selection == nullptr || FAILED(selection->Get(&kind, &range, &window)) || kind == 0 || window == nullptr) return;
  if (windowsDisabled_ || state_ != kWorkspaceEdit || !pageInEditor_) return;
  // Every window's workspace hears the one selection: only the window that
  // shows it switches.
  CorvelView* view = GetActiveCorvelView();
  if (view == nullptr || frame_ == nullptr || view->GetParentFrame() != frame_) return;
  const bool image = SelectsOneImage(*view) && !onDirectEditSite_ && !RoleRestrictsImages();
  const CString shown = image ? kImageToolbarId : kTextStateToolbarId;
  const CString hidden = image ? kTextStateToolbarId : kImageToolbarId;
  if (frame_->IsToolbarVisible(hidden)) frame_->ShowScriptToolbar(hidden, false);
  if (!frame_->IsToolbarVisible(shown)) frame_->ShowScriptToolbar(shown, true);
}
