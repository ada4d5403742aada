// What start-up and exit take from subsystems that are not built yet or sit
// above the application: the site administration's site check, the site
// manager's template synchronisation, the workspace's and find's exit
// questions, the file states of the active window, and the script menus.
// Each answer of this base class is the neutral one stated beside it; the
// program's owners derive from it, and tests hand the application a double.
#pragma once

#include "platform/base/strings/cstring.h"

class StartupServices {
 public:
  virtual ~StartupServices() = default;

  // The site at the index checked against its server; a switched-off site
  // fails (every other one passes).
  virtual bool ValidateSite(int index);
  // The question after a site failed at start-up: true for Yes (go on
  // connecting), false for No; the program's Yes/No box with a stop icon.
  virtual bool AskConnectAfterFailure(const CString& text);
  // The program works online (the connection setup's switch).
  virtual bool IsWorkingOnline();
  // The sites' templates synchronised with their pages (nothing).
  virtual void SynchronizeTemplates() {}
  // The start-up password step; its text the password (accepted, empty).
  virtual bool AcceptStartupPassword(CString& password);

  // The program's menus and toolbars loaded (nothing), and freed at exit.
  virtual void LoadMenusAndToolbars() {}
  virtual void FreeMenusAndToolbars() {}

  // Exit checks: quitting with open drafts (yes), a find or replace
  // running (no), and stopping it.
  virtual bool ConfirmQuitWithOpenDrafts() { return true; }
  virtual bool IsFindRunning() { return false; }
  virtual void StopFind() {}
  // The active window's file states hold a draft or new page (no).
  virtual bool HasDraftOrNewPages() { return false; }
};

StartupServices& DefaultStartupServices();
