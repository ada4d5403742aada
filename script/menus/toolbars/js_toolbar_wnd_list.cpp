/*
 * Keeps the toolbar windows of one frame and carries out requests on them by id. Add enters a
 * window in three containers: one owns it, one finds it by id, and one keeps the order of adding,
 * which the label, update and floating loops follow. Saving walks the id map instead, so a window
 * whose id was taken over is not saved. A dockable list shows toolbars through the frame's
 * ShowControlBar, unless told to leave the frame's layout alone; otherwise the window is shown
 * directly. Showing, saving and destroying skip toolbars that have no window.
 */
#include "script/menus/toolbars/js_toolbar_wnd_list.h"

#include "platform/afx/control_bar.h"
#include "platform/afx/dock_state.h"
#include "platform/reg/profile.h"
#include "script/menus/toolbars/js_toolbar_item_wnd.h"
#include "script/menus/toolbars/js_toolbar_manager.h"
#include "script/menus/toolbars/js_toolbar_wnd.h"
#include "script/menus/toolbars/toolbar_saved_layout.h"
#include "shell/controls/buttons/button_bitmap_masked.h"

namespace {

std::u16string ToolbarKey(const CString& text) { return std::u16string(text.View()); }

// Reads the window's own style bit, so a toolbar counts as visible even while its parent is
// hidden; IsWindowVisible would ask the ancestors too.
bool HasVisibleStyle(const CWnd& window) { return (window.GetStyle() & WS_VISIBLE) != 0; }

}  // namespace

JSToolbarWndList::~JSToolbarWndList() { DestroyAll(); }

// After a second toolbar of the same id, FindToolbar gives the new one, but both stay in
// creationOrder_, so UpdateAll and SetShowLabels still reach the earlier one.
void JSToolbarWndList::Add(JSToolbarWnd* toolbar) {
  owned_.emplace_back(toolbar);
  toolbars_[ToolbarKey(toolbar->Id())] = toolbar;
  creationOrder_.push_back(toolbar);
}

JSToolbarWnd* JSToolbarWndList::FindToolbar(const CString& id) const {
  auto it = toolbars_.find(ToolbarKey(id));
  return it == toolbars_.end() ? nullptr : it->second;
}

bool JSToolbarWndList::IsToolbarVisible(const CString& id) const {
  JSToolbarWnd* toolbar = FindToolbar(id);
  return toolbar && toolbar->m_hWnd && HasVisibleStyle(*toolbar);
}

void JSToolbarWndList::ShowParentIfHidden(JSToolbarWnd& toolbar) {
  CWnd* parent = toolbar.GetParent();
  // SW_SHOWNA shows the parent without activating it.
  if (parent && !HasVisibleStyle(*parent)) parent->ShowWindow(SW_SHOWNA);
}

void JSToolbarWndList::ShowToolbar(const CString& id, bool show, bool updateFirst, bool noFrameLayout) {
  JSToolbarWnd* toolbar = FindToolbar(id);
  if (!toolbar || !toolbar->m_hWnd) return;
  if (updateFirst) {
    toolbar->UpdateItems(true, false);
    toolbar->UpdateWindow();
  }
  if (noFrameLayout || !dockable_) {
    // Acts only on a change: asked to show a toolbar whose style bit is already set, it leaves the
    // window alone, yet the frame is still laid out unless noFrameLayout is set.
    if (HasVisibleStyle(*toolbar) != show) toolbar->ShowWindow(show ? SW_SHOWNA : SW_HIDE);
    if (!noFrameLayout && frame_) frame_->RecalcLayout();
  } else {
    // A dockable list needs a frame; only one that does not dock may be built with a null frame.
    frame_->ShowControlBar(toolbar, show, TRUE);
    if (show) ShowParentIfHidden(*toolbar);
  }
  if (show) toolbar->SetShownOnce();
}

void JSToolbarWndList::SetShowLabels(bool show) {
  for (JSToolbarWnd* toolbar : creationOrder_) toolbar->SetShowLabels(show);
  showLabels_ = show;
}

void JSToolbarWndList::SetItemAttribute(const CString& toolbarId, const CString& itemId, const CString& name,
                                        const CString& value) {
  JSToolbarWnd* toolbar = FindToolbar(toolbarId);
  JSToolbarItemWnd* window = toolbar ? toolbar->FindItemWnd(itemId) : nullptr;
  if (!window) return;
  JSToolbarItem& item = window->Item();
  if (name.CompareNoCase(u"image") == 0 || name.CompareNoCase(u"overImage") == 0 ||
      name.CompareNoCase(u"disabledImage") == 0) {
    item.SetImageAttribute(name, value);
    // The item keeps the new picture whatever its kind, but only these four kinds hand it on to a
    // live button. SetImages takes the pictures together, so the unchanged ones are passed again.
    if (item.kind == kToolbarButton || item.kind == kToolbarCheckButton || item.kind == kToolbarRadioButton ||
        item.kind == kToolbarMenuButton) {
      if (auto* button = dynamic_cast<CButtonBitmapMasked*>(window->GetWnd())) {
        button->SetImages(item.GetImage(), nullptr, item.GetDisabledImage(), item.GetOverImage());
      }
    }
  } else if (name.CompareNoCase(u"tooltip") == 0) {
    item.tooltip = value;
    if (!value.IsEmpty()) toolbar->SetItemTooltip(*window, value);
  } else {
    return;
  }
  toolbar->Invalidate();
}

void JSToolbarWndList::UpdateAll() {
  for (JSToolbarWnd* toolbar : creationOrder_) toolbar->UpdateItems(true, false);
}

void JSToolbarWndList::ShowFloatingToolbars(bool show) {
  for (JSToolbarWnd* toolbar : creationOrder_) {
    // A dockable list asks where the toolbar is now; in one that does not dock, the declared
    // position decides.
    const bool floating =
        dockable_ ? toolbar->IsFloating() != FALSE : toolbar->Definition().initialPosition == kToolbarFloating;
    if (!floating || !toolbar->m_hWnd) continue;
    const std::u16string key = ToolbarKey(toolbar->Id());
    if (!show) {
      savedVisibility_[key] = HasVisibleStyle(*toolbar) ? 1 : 0;
      if (dockable_) {
        frame_->ShowControlBar(toolbar, FALSE, TRUE);
      } else if (HasVisibleStyle(*toolbar)) {
        toolbar->ShowWindow(SW_HIDE);
        if (frame_) frame_->RecalcLayout();
      }
      continue;
    }
    auto saved = savedVisibility_.find(key);
    // Only toolbars recorded as 1 when hidden come back: one that was already closed is recorded
    // as 0 and stays closed. Until a first hiding has recorded anything, every floating toolbar
    // with a window is shown.
    if (!noSavedVisibility_ && (saved == savedVisibility_.end() || saved->second == 0)) continue;
    ShowToolbar(toolbar->Id(), true, false, false);
  }
  if (!show) noSavedVisibility_ = false;
}

void JSToolbarWndList::DestroyAll() {
  for (auto& toolbar : owned_) {
    if (!toolbar->m_hWnd) continue;
    // A floating toolbar takes its small frame with it.
    CFrameWnd* floating =
        toolbar->IsFloating() && toolbar->m_pDockBar ? toolbar->m_pDockBar->GetParentFrame() : nullptr;
    // The frame is looked up before DestroyWindow, while the toolbar is still attached to its dock
    // bar.
    auto* floatingFrame = dynamic_cast<CMiniDockFrameWnd*>(floating);
    toolbar->DestroyWindow();
    // Several toolbars can share one floating frame, so it goes only when its dock bar holds none,
    // and only if it still has a window.
    if (floatingFrame && floatingFrame->m_hWnd && floatingFrame->m_wndDockBar.BarCount() == 0) {
      floatingFrame->DestroyWindow();
    }
  }
  // This deletes the toolbars, leaving the raw pointers in the other two containers dangling until
  // they are cleared as well.
  owned_.clear();
  toolbars_.clear();
  creationOrder_.clear();
}

// ---------------------------------------------------------------------------
// Saving.

void JSToolbarWndList::SaveLayout(int container) {
  if (!dockable_) return;
  const pl::Profile& profile = pl::AppProfile();
  const CString group = ToolbarLayoutGroup(container);
  // Counts only toolbars with a window, so the saved indexes have no gaps: of three toolbars with
  // the second lacking a window, the others get 0 and 1, and "Num Toolbars" becomes 2.
  int index = 0;
  for (const auto& [key, toolbar] : toolbars_) {
    if (!toolbar->m_hWnd) continue;
    const bool floating = toolbar->IsFloating() != FALSE;
    profile.WriteProfileString(group, IndexedValueName(u"ToolbarID", index), toolbar->Id());
    profile.WriteProfileInt(group, IndexedValueName(u"Visibility", index), HasVisibleStyle(*toolbar) ? 1 : 0);
    profile.WriteProfileInt(group, IndexedValueName(u"Toolbar Floating", index), floating ? 1 : 0);
    // Stands when no ancestor is a dock bar; the nearest one found replaces it.
    UINT dockId = kTopDockBarId;
    if (!floating) {
      for (CWnd* ancestor = toolbar->GetParent(); ancestor; ancestor = ancestor->GetParent()) {
        if (auto* dock = dynamic_cast<CDockBar*>(ancestor)) {
          dockId = static_cast<UINT>(dock->GetDlgCtrlID());
          break;
        }
      }
      profile.WriteProfileInt(group, IndexedValueName(u"Toolbar Dock ID", index), static_cast<int>(dockId));
    }
    if (toolbar->ShownOnce()) {
      RECT rect{};
      CFrameWnd* floatingFrame = floating && toolbar->m_pDockBar ? toolbar->m_pDockBar->GetParentFrame() : nullptr;
      if (floatingFrame)
        floatingFrame->GetWindowRect(&rect);
      else
        toolbar->GetWindowRect(&rect);
      profile.WriteProfileInt(group, IndexedValueName(u"Toolbar Rect Left", index), rect.left);
      profile.WriteProfileInt(group, IndexedValueName(u"Toolbar Rect Top", index), rect.top);
      profile.WriteProfileInt(group, IndexedValueName(u"Toolbar Rect Right", index), rect.right);
      profile.WriteProfileInt(group, IndexedValueName(u"Toolbar Rect Bottom", index), rect.bottom);
      // Rectangles are in screen coordinates, so the parent's corner is saved too: a left edge of
      // 110 in a parent at 100 means 10 pixels in. These names carry the dock id, not the index,
      // so toolbars with the same dock id write the same two values.
      if (!floating && toolbar->GetParent()) {
        RECT parent{};
        toolbar->GetParent()->GetWindowRect(&parent);
        CString left, top;
        left.Format(u"Toolbar Rect Left Parent %d", static_cast<int>(dockId));
        top.Format(u"Toolbar Rect Top Parent %d", static_cast<int>(dockId));
        profile.WriteProfileInt(group, left, parent.left);
        profile.WriteProfileInt(group, top, parent.top);
      }
    }
    // An emptied list is deleted, so that an earlier save's list under the
    // same index cannot hide items at the next start.
    const CString hidden = toolbar->GetHiddenItemIds();
    profile.WriteProfileString(group, IndexedValueName(u"Toolbar Hidden Items", index),
                               hidden.IsEmpty() ? nullptr : hidden.GetString());
    ++index;
  }
  profile.WriteProfileInt(group, u"Num Toolbars", index);
  profile.WriteProfileBool(kToolbarSettingsGroup, u"Show Icon Labels", showLabels_);
  if (manager_ && manager_->IgnorePositions()) manager_->ResetIgnorePositions();
}
