/*
 * Switches the site window between its file lists and its site map and carries the selected pages
 * across. Both switches store the new mode in the shared CSites object, lay the panes out, set the
 * buttons and tree looks, and end by activating a view and giving it the focus. The paths come
 * from the side being left and pass through one filter that drops empty paths, special roots and
 * repeats. The layout needs both modes, so the old one is read before it is overwritten.
 */
#include "siteviews/window/site_bar.h"

#include <algorithm>

#include "SiteFTP/definitions/site_list.h"
#include "platform/commctrl/tree_kit.h"
#include "shell/dialogs/base/dialog_help.h"
#include "siteviews/files/file_browser_keys.h"
#include "siteviews/map/site_map_model.h"
#include "siteviews/map/site_map_node.h"
#include "siteviews/map/site_view.h"

IMPLEMENT_DYNAMIC(CSiteBar, CWnd)

namespace {

void AddSiteBarCarriedPath(std::vector<CString>& paths, const CString& path) {
  if (path.IsEmpty() || IsSpecialRootKey(path)) return;
  // Case is ignored, so of two spellings of one path the first stays and the second is dropped.
  const auto same = [&](const CString& each) { return each.CompareNoCase(path) == 0; };
  if (std::none_of(paths.begin(), paths.end(), same)) paths.push_back(path);
}

}  // namespace

std::vector<CString> SiteMapPathsToCarry(const SiteMapNode* root, const std::vector<SiteMapNode*>& selected) {
  std::vector<CString> paths;
  // The root goes in ahead of the rest; the loop below meets it again, and the duplicate test
  // drops it.
  if (root && std::find(selected.begin(), selected.end(), root) != selected.end())
    AddSiteBarCarriedPath(paths, root->localPath);
  for (const SiteMapNode* node : selected) AddSiteBarCarriedPath(paths, node->localPath);
  return paths;
}

std::vector<CString> LocalPathsToSelectInMap(const std::vector<CString>& selected) {
  std::vector<CString> paths;
  for (const CString& path : selected) AddSiteBarCarriedPath(paths, path);
  return paths;
}

void CSiteBar::OnSiteFilesView() {
  CSites& sites = CSites::Get();
  const int oldMode = sites.m_SiteBarMode;
  CView* local = window_.LocalFileView();
  CView* remote = window_.RemoteFileView();
  std::vector<CString> paths;
  // Only the local list takes paths from the map, and it gets the focus below just when it is not
  // the primary view, so otherwise nothing is collected.
  const bool carry = oldMode == 2 && !sites.m_PrimaryViewIsLocal;
  if (carry) {
    std::vector<SiteMapNode*> selected;
    GetSiteMapModel().GetSelectedNodes(selected);
    paths = SiteMapPathsToCarry(GetSiteMapModel().Root(), selected);
  }
  sites.m_SiteBarMode = 1;
  // Without the panel (it is being torn down) the panes keep their layout.
  window_.LayOutForMode(oldMode, 1);
  RepaintAll();
  SetViewButtons(false);
  SetTreeSelectionLooks(kSiteTreeSelectionAlwaysShown);
  // The lists are refreshed by the window's idle time, not by the switch.
  window_.TakeFilesRefreshPending();
  if (carry && local) window_.SelectLocalPaths(paths);
  CView* focusView = sites.m_PrimaryViewIsLocal ? remote : local;
  CWnd* focusTree = sites.m_PrimaryViewIsLocal ? window_.RemoteFileTree() : window_.LocalFileTree();
  if (!focusView) return;
  window_.ActivateView(focusView, focusTree);
  if (focusTree && focusTree->m_hWnd) focusTree->SetFocus();
}

void CSiteBar::OnSiteMapView() {
  CSites& sites = CSites::Get();
  if (sites.m_SiteBarMode == 2) return;
  const int oldMode = sites.m_SiteBarMode;
  sites.m_SiteBarMode = 2;
  CSiteView* map = window_.MapView();
  RepaintAll();
  window_.LayOutForMode(oldMode, 2);
  SetViewButtons(true);
  SetTreeSelectionLooks(kSiteTreeSelectionInactive);
  std::vector<CString> localPaths;
  window_.GetLocalSelectedPaths(localPaths);
  const std::vector<CString> paths = LocalPathsToSelectInMap(localPaths);
  SiteMapModel& model = GetSiteMapModel();
  // A map without a root or marked for rebuilding is dealt with before SelectPaths, so that the
  // selection is made on the new map.
  if (window_.IsMapRebuildPending() || !model.Root()) {
    window_.SetMapRebuildPending(false);
    SiteMapSettings rebuild;
    rebuild.columns = 200;
    rebuild.columnWidth = 125;
    rebuild.rebuild = TRUE;
    model.ApplySettings(rebuild);
  }
  // Without a map view the mode, layout and buttons have still changed; only selection and focus
  // are left out.
  if (!map) return;
  map->SelectPaths(paths);
  window_.ActivateView(map, map);
  if (map->m_hWnd) map->SetFocus();
}

void CSiteBar::OnContextHelp() { ShowDialogHelp(kSiteBarHelpContext, kHelpContextCommand); }

void CSiteBar::OnMapLayout(UINT command) {
  // The pane layouts belong to the map view, so that view is brought up first.
  if (CSites::Get().m_SiteBarMode != 2) OnSiteMapView();
  window_.LayOutMapPanes(command);
}

void CSiteBar::SetViewButtons(bool mapShown) {
  if (filesButton_.m_hWnd) filesButton_.SetCheck(mapShown ? FALSE : TRUE);
  if (mapButton_.m_hWnd) mapButton_.SetCheck(mapShown ? TRUE : FALSE);
}

void CSiteBar::SetTreeSelectionLooks(int look) {
  for (CWnd* tree : {window_.LocalFileTree(), window_.RemoteFileTree()})
    if (tree && tree->m_hWnd) tree->SendMessage(kTreeKitSelectionLook, static_cast<WPARAM>(look));
}

void CSiteBar::RepaintAll() {
  if (!m_hWnd) return;
  Invalidate(TRUE);
  UpdateWindow();
}
