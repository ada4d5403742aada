/*
 * Asks the user for the notification service's login and hands back what was typed.
 * AskNotificationLogin words the prompt around the site's name, runs the dialog modally and reads
 * the two fields once it has closed with OK.
 */
#include "server/notification/notification_password_dialog.h"

#include "SiteFTP/definitions/site_info.h"
#include "foundation/strings/string_tables.h"

ServerNotificationPWDialog::ServerNotificationPWDialog(const CString& title, const CSiteInfo& site,
                                                       const CString& prompt)
    : CZPasswordDialog(nullptr), title_(title) {
  // The site's server login stays out of it: only the notification login
  // may go to the notification service.
  SetMessage(prompt);
  SetUserName(site.m_NotificationUser);
  AllowUserNameEdit();
  OfferSavePassword(false);
}

BOOL ServerNotificationPWDialog::OnInitDialog() {
  const BOOL result = CZPasswordDialog::OnInitDialog();
  // Set after the base class has set the dialog up, whose result is passed on unchanged.
  SetWindowText(title_);
  return result;
}

bool AskNotificationLogin(const CSiteInfo& site, bool failedBefore, CString& user, CString& password) {
  CString prompt;
  FormatLocalizedString(prompt,
                        failedBefore ? u"AdminDialog/server notification auth prompt already failed"
                                     : u"AdminDialog/server notification auth prompt",
                        site.m_SiteName);
  ServerNotificationPWDialog dialog(LookupLocalizedString(u"AdminDialog/server notification auth dialog title"), site,
                                    prompt);
  // On any ending but OK the caller's user and password keep the values they had.
  if (dialog.DoModal() != IDOK) return false;
  user = dialog.GetUserName();
  password = dialog.GetPassword();
  return true;
}
