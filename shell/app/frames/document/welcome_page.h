// Where the welcome page is: the program's pages are placed by the part of
// the program that keeps them, which installs the answer here.
#pragma once

#include "platform/base/strings/cstring.h"

struct WelcomePageHooks {
  // The welcome page's address, in the program's folder or the user's copy.
  CString (*welcomePageURL)(bool useProgramFolder) = nullptr;
};

WelcomePageHooks& GetWelcomePageHooks();

// Empty while nothing is installed.
CString GetWelcomePageURL(bool useProgramFolder);
