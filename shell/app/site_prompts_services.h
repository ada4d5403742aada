// The site checks' windows and the site file commands' view of the
// program, as the running program gives them: progress in the one progress
// dialog, the HTTP log-in dialog, the certificate question, the main
// window and the open pages. Each object installs itself for as long as it
// lives.
#pragma once

#include "SiteFTP/definitions/checks/site_prompts.h"
#include "SiteFTP/definitions/commands/site_views.h"

class ProgramSitePrompts : public SitePrompts {
 public:
  ProgramSitePrompts() : former_(SetSitePrompts(this)) {}
  ~ProgramSitePrompts() override { SetSitePrompts(former_); }
  ProgramSitePrompts(const ProgramSitePrompts&) = delete;
  ProgramSitePrompts& operator=(const ProgramSitePrompts&) = delete;

  std::unique_ptr<SiteProgress> MakeProgress() override;
  // The site's own log-in dialog belongs to the connection setup, which
  // answers in the program; without it the log-in is cancelled.
  bool AskSiteLogin(const CSiteInfo&, SiteLoginPrompt&) override { return false; }
  bool AskHttpLogin(HttpLoginPrompt& prompt) override;
  bool AcceptCertificate(const CSiteInfo& site, const CString& server, const CString& fingerprint) override;
  // The site window's definition dialogs; nothing without one.
  void EditSites(CSiteInfo* site) override;

 private:
  SitePrompts* former_;
};

// The way to the site window's definition dialogs (null: no site window),
// which lives above this library; the program installs it at start-up.
using SiteDefinitionEditor = void (*)(CSiteInfo* site);
void SetSiteDefinitionEditor(SiteDefinitionEditor editor);

// The site file views' saved-file hook, which lives above this library; the
// program installs it at start-up (null removes it).
using LocalFileSavedHandler = int (*)(LocalFileSavedArgs args);
void SetLocalFileSavedHandler(LocalFileSavedHandler handler);

class ProgramSiteViews : public SiteViews {
 public:
  ProgramSiteViews() : former_(SetSiteViews(this)) {}
  ~ProgramSiteViews() override { SetSiteViews(former_); }
  ProgramSiteViews(const ProgramSiteViews&) = delete;
  ProgramSiteViews& operator=(const ProgramSiteViews&) = delete;

  void BringMainWindowToTop() override;
  void ReloadChangedDocuments() override;
  void ReloadOpenDocument(const CString& path) override;
  int OnLocalFileSaved(LocalFileSavedArgs args) override;

 private:
  SiteViews* former_;
};
