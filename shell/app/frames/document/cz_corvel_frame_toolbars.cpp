// A page frame's script toolbars: made with the frame, laid out on their
// own or like the last active frame's, and reached by scripts through it.
#include "platform/gdi/afxgdi.h"
#include "platform/win/paint/window_styles.h"
#include "platform/win/windows/top_level.h"
#include "platform/win/windows/window_parent.h"
#include "shell/app/corvel_app.h"
#include "shell/app/frames/dock/mirel_dock_bar.h"
#include "shell/app/frames/document/cz_corvel_frame.h"
#include "shell/app/frames/managers/active_frame.h"

bool CZCorvelFrame::CreateToolbars(bool arrangeAlone) {
  // A run that only administers a site shows no toolbars; a hidden frame
  // waits until it shows.
  const CorvelApp* app = GetCorvelApp();
  const auto make = GetFrameToolbarHooks().documentFrameToolbars;
  if (toolbarsAwaitShow_ || scriptToolbars_ || make == nullptr || (app != nullptr && app->launchAndAdminister))
    return true;
  // The program's own dock bars, top and bottom, for bars docked in the
  // frame.
  try {
    EnableDockingWithBarClass(this, RUNTIME_CLASS(CMirelDockBar), kDockTopAndBottom);
  } catch (CResourceException* error) {
    error->Delete();
    return false;
  }
  // Made hidden inside the toolbar row, which stacks them; the workspace
  // shows its own five as it switches.
  scriptToolbars_ = make(this, &simpleDock_, nextToolbarId_);
  if (!scriptToolbars_) return true;
  // A frame that waited to show, as one started with a page to edit, may
  // have made its browser first: the browse bars follow that one.
  if (browser_) scriptToolbars_->ListenToBrowser(browser_);
  for (const auto& [id, bar] : ScriptRowToolbars())
    if (!IsWorkspaceStateToolbar(id)) bar->ShowWindow(SW_SHOWNA);
  // A frame made unseen put its busy animation on its own toolbar.
  if (throbber_ && ::IsWindow(throbber_->m_hWnd)) ::SetParent(throbber_->m_hWnd, ThrobberHost()->m_hWnd);
  if (arrangeAlone) {
    scriptToolbars_->ArrangeOnOwn();
    return true;
  }
  auto* last = dynamic_cast<CZCorvelFrame*>(GetActiveCorvelFrame());
  const bool usable = last != nullptr && last != this && last->m_hWnd && last->IsWindowVisible() &&
                      !::IsIconic(last->m_hWnd) && !last->IsMaximised() && (last->GetStyle() & WS_MAXIMIZE) == 0 &&
                      !last->IsHidden();
  scriptToolbars_->TakeFirstLayout(usable ? last->ScriptToolbars() : nullptr);
  return true;
}

void CZCorvelFrame::DestroyToolbars() { scriptToolbars_.reset(); }

bool CZCorvelFrame::IsToolbarVisible(const CString& id) const {
  return scriptToolbars_ != nullptr && scriptToolbars_->IsToolbarVisible(id);
}

void CZCorvelFrame::ShowScriptToolbar(const CString& id, bool show, bool layOutLater) {
  if (scriptToolbars_ == nullptr) return;
  if (layOutLater) {
    scriptToolbars_->ShowToolbarLayingOutLater(id, show);
  } else {
    scriptToolbars_->ShowToolbar(id, show);
  }
}

void CZCorvelFrame::SetToolbarItemAttribute(const CString& toolbarId, const CString& itemId, const CString& name,
                                            const CString& value) {
  if (scriptToolbars_ != nullptr) scriptToolbars_->SetItemAttribute(toolbarId, itemId, name, value);
}

bool CZCorvelFrame::FindToolbarItem(const CString& toolbarId, const CString& itemId) const {
  return scriptToolbars_ != nullptr && scriptToolbars_->HasItem(toolbarId, itemId);
}

void CZCorvelFrame::SetShowIconLabels(bool show) {
  if (scriptToolbars_ != nullptr) scriptToolbars_->SetShowIconLabels(show);
}

bool CZCorvelFrame::GetShowIconLabels() const {
  return scriptToolbars_ != nullptr && scriptToolbars_->ShowsIconLabels();
}
