#include "shell/program/wiring/site_window_entry_wiring.h"

#include "SiteFTP/definitions/site_list.h"
#include "platform/afx/wnd.h"
#include "script/api/application/application_neighbours.h"
#include "script/api/sites/site_window_scripting.h"
#include "shell/app/prefs/site_preferences_run.h"
#include "siteviews/map/site_map_pane_parts.h"
#include "siteviews/remote/rem_file_view.h"
#include "siteviews/shared/entry/site_window_entry.h"

namespace {

class EntrySiteWindowScripting final : public SiteWindowScripting {
 public:
  bool GetLinkVisibility() override { return AreSelectedLinksVisible() != FALSE; }
  void ShowSiteFilesPanel(int mode) override { ::ShowSiteFilesPanel(mode); }
};

EntrySiteWindowScripting entryScripting;
ProgramSiteMapPaneParts siteMapPaneParts;
SiteWindowScripting* formerScripting = nullptr;

void ShowSiteWindow(int view) { ShowSiteFilesPanel(view); }

// The server tree's notice links: the site list's definition of that site,
// refreshed after, the window left where it is.
void EditSiteDefinitionsFromNotice(int siteIndex) {
  GetSiteWindowScripting().EditSites(false, true, 1, -1, siteIndex, false);
}

void HideSiteWindow() {
  CWnd* site = CSites::Get().GetSiteFrame();
  if (site && site->m_hWnd) site->ShowWindow(SW_HIDE);
}

}  // namespace

void WireSiteWindowEntries() {
  formerScripting = SetSiteWindowScripting(&entryScripting);
  GetApplicationNeighbours().showSiteWindow = &ShowSiteWindow;
  GetApplicationNeighbours().hideSiteWindow = &HideSiteWindow;
  SetSitePreferencesHandler(&ApplySitePreferences);
  SetSiteMapPaneParts(&siteMapPaneParts);
  GetRemoteViewNeighbours().editSiteDefinitions = &EditSiteDefinitionsFromNotice;
}

void UnwireSiteWindowEntries() {
  GetRemoteViewNeighbours().editSiteDefinitions = nullptr;
  SetSiteMapPaneParts(nullptr);
  SetSitePreferencesHandler(nullptr);
  GetApplicationNeighbours().hideSiteWindow = nullptr;
  GetApplicationNeighbours().showSiteWindow = nullptr;
  SetSiteWindowScripting(formerScripting);
  formerScripting = nullptr;
}
