/*
 * Takes an address, probes it, and then either removes, reconnects or adds the server's entry.
 * Both the known and the new entry end in ImportServerSites, which updates the shared site list,
 * validates the server's sites and saves the list. A deferred new entry stops short of that, and
 * its caller must run the import later.
 */
#include "server/connect/wizard/publishing_server_connect.h"

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "foundation/strings/string_tables.h"
#include "platform/afx/wnd.h"
#include "platform/win/system/message_box.h"
#include "server/admin/validation/site_validation.h"
#include "server/connect/sites/site_list_servers.h"
#include "server/connect/wizard/publishing_servers.h"

namespace {

void Tell(CWnd* owner, const CString& text, UINT type) {
  ::MessageBoxW(owner ? owner->m_hWnd : nullptr, text, nullptr, type);
}

// The count is the growth of the site list, so an update that removes more than it adds gives a
// negative number, which gets the same warning as zero.
void TellImported(CWnd* owner, int added, bool newlyAdded) {
  CString text;
  if (added == 1) {
    Tell(owner, GetLocalizedString(text, u"sitemanager/connect to ckm/congrats one"), MB_ICONINFORMATION);
  } else if (added > 1) {
    Tell(owner, FormatLocalizedString(text, u"sitemanager/connect to ckm/congrats many", added), MB_ICONINFORMATION);
  } else {
    Tell(owner,
         GetLocalizedString(text, newlyAdded ? u"sitemanager/connect to ckm/no sites"
                                             : u"sitesetup/wizard/error/admin/alreadyhavestcserver"),
         MB_ICONWARNING);
  }
}

}  // namespace

int ImportServerSites(PublishingServerEntry& server, bool refresh, bool quiet, bool newlyAdded, CWnd* owner) {
  CSites& sites = CSites::Get();
  // Must be read before the update: 3 sites before and 5 after are told as 2.
  const int before = sites.GetCount();
  server.UpdateSiteDefinitions();
  const int added = sites.GetCount() - before;
  // One site that fails its validation leaves the others to theirs.
  for (int i = 0; i < sites.GetCount(); ++i) {
    const CSiteInfo* site = sites.GetAt(i);
    if (site && site->UsesPublishingServer() && server.Manages(*site)) ValidateSite(i, true, false, true);
  }
  // Saved after the update and the validation, so the registry gets the list as both have left it.
  sites.SaveToRegistry(0, false);
  if (refresh) {
    server.SynchronizeTemplates();
    server.UpdateWorkspaces();
  }
  if (!quiet) TellImported(owner, added, newlyAdded);
  return 1;
}

bool ConnectToPublishingServer(PublishingServerList& servers, const CString& address,
                               const ServerConnectOptions& options, PublishingServerEntry** deferred, CWnd* owner) {
  // The probe, Find and Add all take the normalized form, so the typed address goes no further.
  const CString serviceAddress = servers.NormalizeAddress(address);
  if (!servers.Answers(serviceAddress)) return false;
  if (PublishingServerEntry* known = servers.Find(serviceAddress)) {
    if (options.removeOnly) {
      servers.Remove(known);
      return true;
    }
    if (!known->IsEnabled()) known->SetEnabled(true);
    // The entry is enabled before its list is read, and switched off again when the reading fails.
    if (!known->LoadSiteList()) {
      known->SetEnabled(false);
      return false;
    }
    ImportServerSites(*known, options.refresh, options.quiet, false, owner);
    GoToSiteStartPage(-1);
    return true;
  }
  if (options.removeOnly) return true;
  PublishingServerEntry* added = servers.Add(serviceAddress, options.save);
  if (!added) return false;
  // Returns before the import and the start page, both of which are left to whoever receives the
  // entry.
  if (options.defer) {
    if (deferred) *deferred = added;
    return true;
  }
  ImportServerSites(*added, options.refresh, options.quiet, true, owner);
  GoToSiteStartPage(-1);
  return true;
}

void GoToSiteStartPage(int siteIndex) {
  const SiteListNeighbours& neighbours = GetSiteListNeighbours();
  // The handler is optional and nothing happens without it. A negative index passes an empty page,
  // which stands for the program's own start page.
  if (neighbours.goToSiteStartPage)
    neighbours.goToSiteStartPage(siteIndex < 0 ? CString() : CSites::Get().GetSiteHomePage(siteIndex));
}
