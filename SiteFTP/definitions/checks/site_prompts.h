// The windows the site checks open, reached through whoever installs them:
// the progress of a long check, the site's log-in prompt, the HTTP log-in
// prompt, the question whether to take a server certificate that does not
// verify, and the site definition dialog. Without an installed set every
// prompt is cancelled and progress shows nothing.
#pragma once

#include <memory>

#include "platform/base/strings/cstring.h"

class CSiteInfo;

class SiteProgress {
 public:
  virtual ~SiteProgress() = default;
  virtual void SetProgress(int position, int total) = 0;
  virtual void SetText(const CString& text) = 0;
  virtual void SetTitle(const CString& title) = 0;
  virtual void SetFlags(int flags) = 0;
  virtual bool IsCancelled() = 0;
};

// What the site's log-in prompt shows and answers.
struct SiteLoginPrompt {
  CString user;
  CString password;
  // The remember option shows only when offered.
  bool offerRemember = false;
  bool remember = false;
  // Shown above the fields when not empty.
  CString explanation;
};

// What the HTTP log-in prompt shows and answers.
struct HttpLoginPrompt {
  CString realm;
  // Replaces the prompt's own text when not empty.
  CString message;
  CString user;
  CString password;
  bool remember = true;
};

class SitePrompts {
 public:
  virtual ~SitePrompts() = default;
  virtual std::unique_ptr<SiteProgress> MakeProgress() = 0;
  // True on OK, the prompt then holding the answers.
  virtual bool AskSiteLogin(const CSiteInfo& site, SiteLoginPrompt& prompt) = 0;
  virtual bool AskHttpLogin(HttpLoginPrompt& prompt) = 0;
  // Whether the user takes the certificate of that SHA-256 fingerprint as
  // the server's for this site.
  virtual bool AcceptCertificate(const CSiteInfo& site, const CString& server, const CString& fingerprint) = 0;
  // The site definition dialog on that site, or on a new one when null.
  virtual void EditSites(CSiteInfo* site) = 0;
};

// The installed set, or the neutral one; never null.
SitePrompts& GetSitePrompts();
// Null goes back to the neutral set; answers the one it replaces.
SitePrompts* SetSitePrompts(SitePrompts* prompts);
