// Bringing one file list forward: the site list's primary-view setting,
// the host's layout, the pressed view toggle, the site combo's entry and
// the focus follow the list.
#include "SiteFTP/definitions/site_list.h"
#include "siteviews/window/site_bar.h"

void CSiteBar::ShowLocalView(bool restore) {
  CSites& sites = CSites::Get();
  sites.m_PrimaryViewIsLocal = true;
  if (sites.m_SiteBarMode == 1 || sites.m_SiteBarMode == 2) window_.SwitchViews();
  PressViewToggle(0);
  ShowListInHost(restore, restore);
  FocusShownList(window_.LocalFileView(), window_.LocalFileTree());
}

void CSiteBar::ShowRemoteView(bool restore) { ShowServerList(restore, 1); }

// The testing server is shown in the server list.
void CSiteBar::ShowTestingServerView(bool restore) { ShowServerList(restore, 2); }

void CSiteBar::ShowServerList(bool restore, int toggle) {
  if (window_.IsCollapsed()) {
    CSites& sites = CSites::Get();
    sites.m_PrimaryViewIsLocal = false;
    if (sites.m_SiteBarMode == 1 || sites.m_SiteBarMode == 2) window_.SwitchViews();
    PressViewToggle(toggle);
  }
  ShowListInHost(restore, false);
  FocusShownList(window_.RemoteFileView(), window_.RemoteFileTree());
}

void CSiteBar::ShowListInHost(bool restore, bool restoreSelection) {
  if (!window_.HasHost()) return;
  if (restore || window_.IsHostDocked()) {
    window_.RelayoutHost();
    if (restoreSelection) RestoreSiteSelection();
    return;
  }
  window_.ExpandHost();
  if (!siteCombo_.m_hWnd) return;
  const CSites& sites = CSites::Get();
  if (sites.m_CurrentSite == -1 && sites.GetCount() > 0) {
    siteCombo_.SetCurSel(0);
    rememberedSiteIndex_ = 0;
    return;
  }
  // Without sites the define-site entry carries the index -1.
  for (int i = 0; i < siteCombo_.GetCount(); ++i) {
    if (static_cast<int>(static_cast<INT_PTR>(siteCombo_.GetItemData(i))) != sites.m_CurrentSite) continue;
    siteCombo_.SetCurSel(i);
    return;
  }
}

void CSiteBar::FocusShownList(CView* list, CWnd* tree) {
  if (!list) return;
  window_.ActivateView(list, tree);
  if (tree && tree->m_hWnd) tree->SetFocus();
}
