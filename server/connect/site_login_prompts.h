// The site's log-in question answered by the log-in dialog; every other
// prompt of the site checks stays with the set installed before. Installed
// for as long as the object lives.
#pragma once

#include "SiteFTP/definitions/checks/site_prompts.h"

class SiteLoginPrompts : public SitePrompts {
 public:
  SiteLoginPrompts() : former_(GetSitePrompts()), installedBefore_(SetSitePrompts(this)) {}
  ~SiteLoginPrompts() override { SetSitePrompts(installedBefore_); }
  SiteLoginPrompts(const SiteLoginPrompts&) = delete;
  SiteLoginPrompts& operator=(const SiteLoginPrompts&) = delete;

  std::unique_ptr<SiteProgress> MakeProgress() override { return Former().MakeProgress(); }
  bool AskSiteLogin(const CSiteInfo& site, SiteLoginPrompt& prompt) override;
  bool AskHttpLogin(HttpLoginPrompt& prompt) override { return Former().AskHttpLogin(prompt); }
  bool AcceptCertificate(const CSiteInfo& site, const CString& server, const CString& fingerprint) override {
    return Former().AcceptCertificate(site, server, fingerprint);
  }
  void EditSites(CSiteInfo* site) override { Former().EditSites(site); }

 private:
  SitePrompts& Former() { return former_; }
  // The set answering before, the neutral one included, and the one to put
  // back.
  SitePrompts& former_;
  SitePrompts* installedBefore_;
};
