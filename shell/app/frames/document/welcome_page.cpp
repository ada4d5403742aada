/*
 * Keeps one program-wide hook that supplies the welcome page's address, created on first use.
 */
#include "shell/app/frames/document/welcome_page.h"

WelcomePageHooks& GetWelcomePageHooks() {
  static WelcomePageHooks hooks;
  return hooks;
}

CString GetWelcomePageURL(bool useProgramFolder) {
  const auto find = GetWelcomePageHooks().welcomePageURL;
  return find != nullptr ? find(useProgramFolder) : CString();
}
