#include "SiteFTP/definitions/commands/site_views.h"
#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "platform/afx/cmd_target.h"
#include "server/connect/servers/configure_server_dialog.h"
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
  if (views.IsSiteWindowVisible())
    views.BringSiteWindowToTop();
  else
    ShowSiteFilesPanel(kFileViewLocalFilesMode);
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
  for (int i = 0; i < sites.GetCount() && index < 0; ++i)
    if (sites.GetAt(i)->m_ServerConfiguration && sites.GetAt(i)->m_SiteName == record->name) index = i;
  if (index < 0) return;
  CSiteInfo* site = EditServerSettings(index, false, false, true);
  if (!site) return;
  CString display;
  site->GetServerDisplayName(display);
  ShowBrowserRoot(display);
}
