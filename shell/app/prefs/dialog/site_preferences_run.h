// The site and transfer values of the preferences dialog, in the order the
// dialog keeps them, and the hand-over to the site window's owner when the
// user accepts the dialog.
#pragma once

#include "platform/base/strings/cstring.h"

class PrefsDialogValues;

struct SitePreferencesRun {
  // The two dependent-file questions held back (the opposite of "Show
  // Dependent File Dialog On Get/Check Out" and ".../Put/Check In").
  int hideDependentsOnGet = 0;
  int hideDependentsOnPut = 0;
  int useDisconnectTimer = 1;
  int localViewOnLeft = 0;
  int primaryViewIsLocal = 1;
  int disconnectTime = 30;
  int firewallPort = 21;
  CString firewallHost;
  // The site window's own transfer time-out ("FTP Timeout").
  int transferTimeout = 60;
  int saveBeforePut = 0;
  int autoDismissDialogs = 1;
  int autoDismissTime = 60;
};

// The run as the dialog's values hold it.
SitePreferencesRun SitePreferencesRunOf(const PrefsDialogValues& values);

// Called with the run once the dialog was accepted and its values written;
// null: nobody takes it.
using SitePreferencesHandler = void (*)(const SitePreferencesRun& run);
void SetSitePreferencesHandler(SitePreferencesHandler handler);
void HandOverSitePreferences(const SitePreferencesRun& run);
