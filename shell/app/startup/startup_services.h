// What start-up and exit take from subsystems that are not built yet or sit
// above the application: the site administration's site check, the site
// manager's template synchronisation, the workspace's and find's exit
// questions, the file states of the active window, the script menus, the
// connection setup's work-offline offer, the behaviors panel, the
// code-behind manager and active-content converters, the outside image
// editor's log, the update-pages dialog and the site window.
// Each answer of this base class is the neutral one stated beside it; the
// program's owners derive from it, and tests hand the application a double.
#pragma once

#include "platform/base/strings/cstring.h"

class CFrameWnd;

class StartupServices {
 public:
  virtual ~StartupServices() = default;

  // The site at the index checked against its server (the site
  // administration's check when installed); otherwise a switched-off site
  // fails and every other one passes.
  virtual bool ValidateSite(int index);
  // The question after a site failed at start-up: true for Yes (go on
  // connecting), false for No; the program's Yes/No box with a stop icon.
  virtual bool AskConnectAfterFailure(const CString& text);
  // The program works online (the connection setup's switch).
  virtual bool IsWorkingOnline();
  // The sites' templates synchronised with their pages (nothing).
  virtual void SynchronizeTemplates() {}
  // The start-up password: remembered or asked for; true when verified.
  virtual bool AcceptStartupPassword(CString& password);

  // The program's menus and toolbars loaded (nothing), and freed at exit.
  virtual void LoadMenusAndToolbars() {}
  virtual void FreeMenusAndToolbars() {}
  // The main window's menu bar and keyboard shortcuts taken from the
  // script menus (nothing).
  virtual void InstallMainWindowMenus(CFrameWnd*) {}

  // Exit checks: quitting with open drafts (yes), a find or replace
  // running (no), and stopping it.
  virtual bool ConfirmQuitWithOpenDrafts() { return true; }
  virtual bool IsFindRunning() { return false; }
  virtual void StopFind() {}
  // The active window's file states hold a draft or new page (no).
  virtual bool HasDraftOrNewPages() { return false; }

  // Offers to work offline once when the machine has no connection (the
  // connection setup's offer when installed; otherwise nothing).
  virtual void CheckWorkOnline();
  // The behaviors panel object made at start-up and destroyed at exit, and
  // the code-behind manager made at start-up (nothing).
  virtual void CreateBehaviorsPanel() {}
  virtual void DestroyBehaviorsPanel() {}
  virtual void CreateCodeBehindManager() {}
  // The outside image editor's log gets its start and end markers; at the
  // end its pending work stops and its response files are forgotten
  // (nothing).
  virtual void MarkImageEditorStart() {}
  virtual void MarkImageEditorEnd() {}
  virtual void ClearImageEditorResponseFiles() {}
  // Exit clean-up of subsystems above or beside the application: the
  // update-pages dialog closed, the site window's frames destroyed, the
  // active-content converter list freed (nothing).
  virtual void CloseUpdatePagesDialog() {}
  virtual void DestroySiteWindowFrames() {}
  virtual void FreeActiveContentConverters() {}
};

StartupServices& DefaultStartupServices();
