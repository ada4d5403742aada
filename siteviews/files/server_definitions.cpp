/*
 * Runs the server settings for a new configuration, or for the one behind the first selected row,
 * and then shows the tree at the display name the site has afterwards. When the settings return no
 * site, both paths stop before the tree is touched. The new-server path first brings the site
 * window to the top or shows the site files panel.
 */
#include "SiteFTP/definitions/commands/site_views.h"
#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "SiteFTP/definitions/sites/site_list_services.h"
#include "platform/afx/cmd_target.h"
#include "server/connect/servers/configure_server_dialog.h"
#include "shell/app/frames/program_frame_neighbours.h"
#include "shell/controls/panels/manager/floater_manager.h"
#include "siteviews/files/file_view.h"
#include "siteviews/shared/entry/site_window_entry.h"

namespace {

constexpr int kFileViewLocalFilesMode = 1;

}  // namespace

void CFileView::OnNewServer() { NewServerDefinition(true); }

void CFileView::NewServerDefinition(bool dialogArg) {
  CSiteInfo* site = EditServerSettings(-1, true, true, dialogArg);
  if (!site) return;
  SiteViews& views = GetSiteViews();
  if (views.IsSiteWindowVisible()) {
    views.BringSiteWindowToTop();
  } else {
    // With the application's site-panel flag set, only a site files panel
    // that exists already is shown; none is made for this.
    auto* panelFlag = GetSiteListServices().sitePanelFlag;
    const bool panelOnly = panelFlag && panelFlag();
    if (!panelOnly || FindFloaterByID(kSiteFilesPanelId, false)) ShowSiteFilesPanel(kFileViewLocalFilesMode);
  }
  FocusTree();
  CString display;
  site->GetServerDisplayName(display);
  ShowBrowserRoot(display);
}

void CFileView::EditServerDefinition() {
  const int row = Tree()->GetFirstSelected();
  if (row < 0 || !Tree()->IsShown(row)) return;
  const SiteTreeItem* record = ItemOf(row);
  if (!record) return;
  CSites& sites = CSites::Get();
  int index = -1;
  // A plain site of the same name is passed over, because the row stands for a server
  // configuration. The loop ends at the first match, as index is then no longer negative.
  for (int i = 0; i < sites.GetCount() && index < 0; ++i)
    if (sites.GetAt(i)->m_ServerConfiguration && sites.GetAt(i)->m_SiteName == record->name) index = i;
  if (index < 0) return;
  CSiteInfo* site = EditServerSettings(index, false, false, true);
  if (!site) return;
  CString display;
  site->GetServerDisplayName(display);
  ShowBrowserRoot(display);
}
