// The generated welcome page: the user's sites (but those made on the fly
// for a single file), each linked to its start page, the pages the user
// published most recently, and the page's options, as the parameter set
// its template is filled with. The browse pane runs no page script, so the
// recent pages are written into the page as it is made.
#pragma once

#include <vector>

#include "platform/base/strings/cstring.h"
#include "workflow/workspace/pages/recent_pages.h"

struct WelcomeSite {
  CString name;
  CString homePage;
  bool enabled = true;
};

// The connection wizard runs over the welcome page: the page then shows
// no animation.
void SetWelcomeWizardRunning(bool running);
bool WelcomeWizardRunning();

// The sites of the site list the page shows, in list order: all but the
// direct-edit ones, each linked to the start page its role gives, else to
// its address.
std::vector<WelcomeSite> ListedWelcomeSites();
// The start page linked for a site: the tutorial site's (the program's
// tutorial folder, or a page of it) unescaped when its name holds
// characters beyond Latin-1.
CString WelcomeHomePage(const CString& siteAddress, const CString& home);

// keepsWelcomePage: the user's preference to start with the welcome page.
// recentPages: newest first, each linked to its address.
CString WelcomePageItems(const std::vector<WelcomeSite>& sites, const std::vector<Workspace::LinkInfo>& recentPages,
                         bool keepsWelcomePage, bool wizardRunning);
