// The generated welcome page: the user's sites (but those made on the fly
// for a single file), each linked to its start page, and the page's
// options, as the parameter set its template is filled with.
#pragma once

#include <vector>

#include "platform/base/strings/cstring.h"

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

// keepsWelcomePage: the user's preference to start with the welcome page.
CString WelcomePageItems(const std::vector<WelcomeSite>& sites, bool keepsWelcomePage, bool wizardRunning);
