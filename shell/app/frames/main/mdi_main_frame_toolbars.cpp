// The main window's script toolbars, and those of the current document
// frame where the main window has no toolbar of the id asked for.
#include "engine/view/frame/corvel_frame.h"
#include "platform/reg/profile.h"
#include "shell/app/corvel_app.h"
#include "shell/app/frames/document/cz_corvel_frame.h"
#include "shell/app/frames/frame_toolbars.h"
#include "shell/app/frames/main/mdi_main_frame.h"
#include "shell/app/frames/managers/frame_manager.h"
#include "shell/controls/panels/manager/floater_manager.h"

namespace {

constexpr const char16_t* kMainToolbarSettings = u"FloaterStates\\Toolbars2\\Settings";
constexpr const char16_t* kMainShowIconLabels = u"Show Icon Labels";

}  // namespace

// Without a registered maker the toolbars held so far stay as they are. The maker may also answer
// null, which leaves the window with none.
void MDIMainFrame::CreateToolbars(bool restoreOnly) {
  auto make = GetFrameToolbarHooks().mainFrameToolbars;
  if (!make) return;
  toolbars_ = make(this, nextBarId);
  if (!toolbars_ || restoreOnly) return;
  // The layout comes before the labels are set; a restore leaves both steps out.
  RecalcLayout();
  toolbars_->SetShowIconLabels(pl::AppProfile().GetProfileBool(kMainToolbarSettings, kMainShowIconLabels, true));
}

// From here on ToolbarsFor finds nothing of the main window's own and turns to the current
// document frame.
void MDIMainFrame::DestroyToolbars() { toolbars_.reset(); }

void MDIMainFrame::SaveToolbarState() {
  // Groups maximised in a dock bar hid the other bars; the layout is kept
  // as the user arranged it, without that.
  if (CFloaterManager* panels = GetFloaterManager()) {
    // The bars come back before the groups are restored, and both happen before SaveLayout reads
    // the arrangement. This also clears panelsHidden.
    ShowDockBarsAfterHide();
    panels->RestoreMaximizedContainers(true);
  }
  if (toolbars_) toolbars_->SaveLayout(1);
}

CWnd* MDIMainFrame::FindToolbar(const CString& id) const { return toolbars_ ? toolbars_->FindToolbar(id) : nullptr; }

bool MDIMainFrame::GetShowIconLabels() const { return toolbars_ && toolbars_->ShowsIconLabels(); }

// The main window's own toolbars are set first, so they change even when there is no application
// or frame manager to reach the document frames.
void MDIMainFrame::SetShowIconLabels(bool on) {
  if (toolbars_) toolbars_->SetShowIconLabels(on);
  const CorvelApp* app = GetCorvelApp();
  CorvelFrameManager* manager = app ? app->GetFrameManager() : nullptr;
  if (!manager) return;
  manager->ForEachFrame([on](CorvelFrame* frame) {
    // Frames of other types are passed over, with TRUE returned for them too.
    if (auto* page = dynamic_cast<CZCorvelFrame*>(frame)) page->SetShowIconLabels(on);
    return TRUE;
  });
}

// The main window wins when both hold the id. The document frame's toolbars are handed back
// without a check that they hold it, so a caller can't take a non-null answer as proof that the
// toolbar exists. A current frame that is no longer a window counts as none.
FrameToolbars* MDIMainFrame::ToolbarsFor(const CString& id) const {
  if (toolbars_ && toolbars_->FindToolbar(id)) return toolbars_.get();
  auto* page = dynamic_cast<CZCorvelFrame*>(LiveCurrentFrame());
  return page ? page->ScriptToolbars() : nullptr;
}

bool MDIMainFrame::GetToolbarVisible(const CString& id) const {
  FrameToolbars* toolbars = ToolbarsFor(id);
  return toolbars && toolbars->IsToolbarVisible(id);
}

void MDIMainFrame::SetToolbarVisible(const CString& id, bool visible) {
  if (FrameToolbars* toolbars = ToolbarsFor(id)) toolbars->ShowToolbar(id, visible);
}

void MDIMainFrame::SetToolbarItemAttribute(const CString& toolbarId, const CString& itemId, const CString& name,
                                           const CString& value) {
  // The toolbar's id alone picks the owner; the item's id is only passed on.
  if (FrameToolbars* toolbars = ToolbarsFor(toolbarId)) toolbars->SetItemAttribute(toolbarId, itemId, name, value);
}
