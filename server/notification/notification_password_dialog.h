// The question for the notification service's login after the server
// refused one: the log-in dialog with a title of its own, the user name
// editable and the site's notification user name to start with.
#pragma once

#include "server/connect/password_dialog.h"

class CSiteInfo;

// Login questions one call may ask before giving up.
constexpr int kMostNotificationLoginPrompts = 3;

class ServerNotificationPWDialog : public CZPasswordDialog {
 public:
  ServerNotificationPWDialog(const CString& title, const CSiteInfo& site, const CString& prompt);

  BOOL OnInitDialog() override;

 private:
  CString title_;
};

// OK: the typed user name and password.
bool AskNotificationLogin(const CSiteInfo& site, bool failedBefore, CString& user, CString& password);
