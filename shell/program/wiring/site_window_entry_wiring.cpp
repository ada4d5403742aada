/*
 * Carries requests for the site window from scripts, file commands and definition pages to the
 * entry target registered at the moment of the call. The target is looked up anew each time and
 * not kept, so a window may register or leave between calls. Without one, commands do nothing and
 * queries give a neutral answer. Wiring puts a static scripting object in place of the former one,
 * and unwiring restores the former in the end.
 */
#include "shell/program/wiring/site_window_entry_wiring.h"

#include "SiteFTP/definitions/site_list.h"
#include "extensions-ui/sites/server_compatibility.h"
#include "platform/afx/wnd.h"
#include "script/api/application/application_neighbours.h"
#include "script/api/sites/site_window_scripting.h"
#include "server/connect/servers/configure_server_dialog.h"
#include "shell/app/prefs/dialog/site_preferences_run.h"
#include "shell/app/site_prompts_services.h"
#include "siteviews/map/site_map_pane_parts.h"
#include "siteviews/shared/definition/site_definition_page_services.h"
#include "siteviews/shared/entry/site_window_entry.h"

namespace {

// The scripts' requests of a site window reach the one registered, when a
// window made elsewhere registered; the program makes none.
class EntrySiteWindowScripting final : public SiteWindowScripting {
 public:
  bool ActivatePane(SiteViewFocus pane) override {
    SiteWindowEntryTarget* window = GetSiteWindowEntryTarget();
    return window && window->ActivatePane(pane);
  }
  bool IsCollapsed() override {
    SiteWindowEntryTarget* window = GetSiteWindowEntryTarget();
    // A missing window counts as collapsed, so this query answers true where the other window
    // queries answer false.
    return !window || window->IsCollapsed();
  }
  void SendSiteBarCommand(UINT command) override {
    if (SiteWindowEntryTarget* window = GetSiteWindowEntryTarget()) window->SendSiteBarCommand(command);
  }
  void RefreshFileLists() override {
    if (SiteWindowEntryTarget* window = GetSiteWindowEntryTarget()) window->RefreshFileLists();
  }
  bool IsActionPending() override {
    SiteWindowEntryTarget* window = GetSiteWindowEntryTarget();
    return window && window->IsActionPending();
  }
  CString RemoteRoot() override {
    SiteWindowEntryTarget* window = GetSiteWindowEntryTarget();
    return window ? window->RemoteRoot() : CString();
  }
  bool GetLinkVisibility() override { return AreSelectedLinksVisible() != FALSE; }
  bool HasSiteMapView() override {
    SiteWindowEntryTarget* window = GetSiteWindowEntryTarget();
    return window && window->HasSiteMapView();
  }
  void ToggleSiteMapLinks() override {
    if (SiteWindowEntryTarget* window = GetSiteWindowEntryTarget()) window->ToggleSiteMapLinks();
  }
  void EditSites(bool newSite, bool list, int refresh, int page, int siteIndex, bool flag) override {
    if (SiteWindowEntryTarget* window = GetSiteWindowEntryTarget())
      window->EditSites(newSite, list, refresh, page, siteIndex, flag);
  }
  // The leading colons matter: without them the name would find this method itself and recurse
  // without end.
  void ShowSiteFilesPanel(int mode) override { ::ShowSiteFilesPanel(mode); }
};

EntrySiteWindowScripting entryScripting;
ProgramSiteMapPaneParts siteMapPaneParts;
// Holds what SetSiteWindowScripting returned at wiring, to be handed back at unwiring; null
// outside that span.
SiteWindowScripting* formerScripting = nullptr;

void ShowSiteWindow(int view) { ShowSiteFilesPanel(view); }

// The site file commands' offer to define a site, or to finish the one
// named: the site window opens the definition dialog as its New Site
// command does, or on that site.
void EditSiteDefinitionFromCommands(CSiteInfo* site) {
  // Null asks for a new site, so the site index passed on is -1.
  if (!site) {
    GetSiteWindowScripting().EditSites(true, false, -1, 0, -1, true);
    return;
  }
  const CSites& sites = CSites::Get();
  // EditSites takes an index, so the site is searched for by its address in memory, not by name.
  // The third site of the list, for example, is found at index 2 and 2 is passed on. A site that
  // is not in the list opens nothing.
  for (int index = 0; index < sites.GetCount(); ++index) {
    if (sites.GetAt(index) != site) continue;
    GetSiteWindowScripting().EditSites(false, true, -1, 0, index, true);
    return;
  }
}

void HideSiteWindow() {
  CWnd* site = CSites::Get().GetSiteFrame();
  // The frame object can exist without a window, so the handle is tested before hiding it.
  if (site && site->m_hWnd) site->ShowWindow(SW_HIDE);
}

}  // namespace

void WireSiteWindowEntries() {
  formerScripting = SetSiteWindowScripting(&entryScripting);
  GetApplicationNeighbours().showSiteWindow = &ShowSiteWindow;
  GetApplicationNeighbours().hideSiteWindow = &HideSiteWindow;
  SetSitePreferencesHandler(&ApplySitePreferences);
  SetSiteMapPaneParts(&siteMapPaneParts);
  SetSiteDefinitionEditor(&EditSiteDefinitionFromCommands);
  SiteDefinitionPageServices sitePages;
  sitePages.editServerCompatibility = EditServerCompatibility;
  sitePages.configureServerForSite = [](int siteIndex, bool selectInSiteWindow, bool force, bool ftpFirst) {
    // The pages only learn whether a server came back: a null result becomes false.
    return EditServerSettings(siteIndex, selectInSiteWindow, force, ftpFirst) != nullptr;
  };
  sitePages.siteWindowServerFolder = []() -> CString* {
    SiteWindowEntryTarget* window = GetSiteWindowEntryTarget();
    // Null tells the caller that no site window is registered to supply a folder.
    return window ? window->KeptServerFolder() : nullptr;
  };
  SetSiteDefinitionPageServices(sitePages);
}

// Takes everything back in the reverse order of wiring, with the scripting object last.
void UnwireSiteWindowEntries() {
  SetSiteDefinitionPageServices(SiteDefinitionPageServices());
  SetSiteDefinitionEditor(nullptr);
  SetSiteMapPaneParts(nullptr);
  SetSitePreferencesHandler(nullptr);
  GetApplicationNeighbours().hideSiteWindow = nullptr;
  GetApplicationNeighbours().showSiteWindow = nullptr;
  SetSiteWindowScripting(formerScripting);
  formerScripting = nullptr;
}
