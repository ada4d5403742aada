/*
 * Builds the welcome page by filling a template with the user's non-temporary sites, each with its
 * name, home address and enabled flag, after preparing the content folder that holds the template.
 */
#include <vector>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "foundation/files/folder_trees.h"
#include "platform/fs/file_url.h"
#include "platform/reg/profile.h"
#include "server/admin/records/group_settings.h"
#include "server/admin/records/role_lookups.h"
#include "workflow/workspace/welcome_page.h"
#include "workflow/workspace/workspace_manager.h"

void WorkspaceManager::PrepareWelcomeContentOnce() {
  // The flag is passed in as well as assigned, so each call hands on the result of the one before.
  welcomeContentPrepared_ =
      PrepareContentFolder(GetWelcomeContentFolder(true), GetWelcomeContentFolder(false), welcomeContentPrepared_);
}

void WorkspaceManager::BuildWelcomePage() {
  const CString userFolder = GetWelcomeContentFolder(false);
  PrepareWelcomeContentOnce();
  std::vector<WelcomeSite> sites;
  CSites& list = CSites::Get();
  for (int i = 0; i < list.GetCount(); ++i) {
    CSiteInfo* site = list.GetAt(i);
    if (site->m_IsTemporary) continue;
    // Looked up by list index, not by position in sites: if site 0 is temporary, site 1 becomes
    // sites[0] but still needs index 1.
    const CZGroupSettings* role = GetSiteGroupSettings(i);
    CString home = role ? role->GetHomePage(true) : CString();
    // Covers both a null role and a role with an empty home page.
    if (home.IsEmpty()) home = site->GetRootURL();
    sites.push_back({site->m_SiteName, home, site->GetConnectionState() == kSiteEnabled});
  }
  const bool keepsWelcomePage = pl::AppProfile().GetProfileBool(u"Settings", u"ShowCZWelcomePage", true);
  GeneratePageFromTemplate(userFolder + u"welcome.tlt", CString(pl::FileURLToPath(GetWelcomeFileURL(false).View())),
                           WelcomePageItems(sites, keepsWelcomePage, WelcomeWizardRunning()));
}
