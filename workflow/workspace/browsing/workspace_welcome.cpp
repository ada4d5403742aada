/*
 * Builds the welcome page: the content folder is prepared first, then the template in the user's
 * folder is filled with the sites, the recent pages and the user's choice to keep the page.
 */
#include <vector>

#include "foundation/files/folder_trees.h"
#include "platform/fs/file_url.h"
#include "platform/reg/profile.h"
#include "workflow/workspace/pages/program_pages.h"
#include "workflow/workspace/pages/welcome_page.h"
#include "workflow/workspace/workspace_manager.h"

void WorkspaceManager::PrepareWelcomeContentOnce() {
  // The last result is passed in and replaced by the new one, so it carries over between calls.
  welcomeContentPrepared_ =
      PrepareContentFolder(GetWelcomeContentFolder(true), GetWelcomeContentFolder(false), welcomeContentPrepared_);
}

void WorkspaceManager::BuildWelcomePage() {
  const CString userFolder = GetWelcomeContentFolder(false);
  PrepareWelcomeContentOnce();
  const std::vector<WelcomeSite> sites = ListedWelcomeSites();
  const bool keepsWelcomePage = pl::AppProfile().GetProfileBool(u"Settings", u"ShowCZWelcomePage", true);
  GeneratePageFromTemplate(userFolder + u"welcome.tlt", CString(pl::FileURLToPath(GetWelcomeFileURL(false).View())),
                           WelcomePageItems(sites, LoadRecentPages(), keepsWelcomePage, WelcomeWizardRunning()));
}
