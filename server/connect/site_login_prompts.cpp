/*
 * Puts a site's log-in question into a modal dialog, filled from the prompt, and writes the
 * answers back after OK.
 */
#include "server/connect/site_login_prompts.h"

#include "SiteFTP/definitions/site_info.h"
#include "server/connect/password_dialog.h"

bool SiteLoginPrompts::AskSiteLogin(const CSiteInfo& site, SiteLoginPrompt& prompt) {
  CZPasswordDialog dialog(nullptr);
  dialog.SetSite(site);
  if (!prompt.explanation.IsEmpty()) dialog.SetMessage(prompt.explanation);
  // Without a remembered login the site's own user name stands.
  dialog.SetLoginAndPassword(prompt.user.IsEmpty() ? site.m_RemoteAccess.m_User : prompt.user, prompt.password);
  dialog.AllowUserNameEdit();
  dialog.OfferSavePassword(prompt.offerRemember);
  // Any other answer leaves the prompt as the caller passed it, as its fields are written only
  // below.
  if (dialog.DoModal() != IDOK) return false;
  prompt.user = dialog.GetUserName();
  prompt.password = dialog.GetPassword();
  prompt.remember = dialog.savePassword;
  return true;
}
