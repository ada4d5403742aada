/*
 * Keeps the pointer to the installed prompts and supplies a neutral set while there is none. Code
 * that needs a window calls GetSitePrompts at that moment, so a set installed later takes effect
 * from the next call.
 */
#include "SiteFTP/definitions/checks/site_prompts.h"

namespace {

class SilentProgress : public SiteProgress {
 public:
  void SetProgress(int, int) override {}
  void SetText(const CString&) override {}
  void SetTitle(const CString&) override {}
  void SetFlags(int) override {}
  bool IsCancelled() override { return false; }
};

class CancellingPrompts : public SitePrompts {
 public:
  std::unique_ptr<SiteProgress> MakeProgress() override { return std::make_unique<SilentProgress>(); }
  bool AskSiteLogin(const CSiteInfo&, SiteLoginPrompt&) override { return false; }
  bool AskHttpLogin(HttpLoginPrompt&) override { return false; }
  bool AcceptCertificate(const CSiteInfo&, const CString&, const CString&) override { return false; }
  void EditSites(CSiteInfo*) override {}
};

CancellingPrompts neutralPrompts;
// Not owned; a set must be taken out before it is destroyed.
SitePrompts* installedPrompts = nullptr;

}  // namespace

SitePrompts& GetSitePrompts() { return installedPrompts ? *installedPrompts : neutralPrompts; }

SitePrompts* SetSitePrompts(SitePrompts* prompts) {
  SitePrompts* previous = installedPrompts;
  installedPrompts = prompts;
  return previous;
}
