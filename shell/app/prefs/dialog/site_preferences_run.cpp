/*
 * Copies the dialog's values into a plain struct and passes it to one registered function.
 * SetSitePreferencesHandler keeps that function in a file-wide pointer, so a later call replaces
 * the earlier handler. HandOverSitePreferences does nothing while none is set.
 */
#include "shell/app/prefs/dialog/site_preferences_run.h"

#include "shell/app/prefs/dialog/prefs_dialog_values.h"

namespace {

SitePreferencesHandler sitePreferencesHandler = nullptr;

}  // namespace

SitePreferencesRun SitePreferencesRunOf(const PrefsDialogValues& values) {
  SitePreferencesRun run;
  // The dialog's value says that the question is shown, the run's that it is hidden, so both flags
  // are inverted: a set flag gives 0 here.
  run.hideDependentsOnGet = values.Flag(kShowDependentsOnGetValue) ? 0 : 1;
  run.hideDependentsOnPut = values.Flag(kShowDependentsOnPutValue) ? 0 : 1;
  run.useDisconnectTimer = values.Flag(kUseDisconnectTimerValue);
  run.localViewOnLeft = values.Flag(kLocalViewOnLeftValue);
  run.primaryViewIsLocal = values.Flag(kPrimaryViewIsLocalValue);
  run.disconnectTime = values.Number(kDisconnectTimeValue);
  run.firewallPort = values.Number(kFirewallPortValue);
  run.firewallHost = values.Text(kFirewallHostValue);
  run.transferTimeout = values.Number(kFtpTimeoutValue);
  run.saveBeforePut = values.Flag(kSaveBeforePutValue);
  run.autoDismissDialogs = values.Flag(kAutoDismissDialogsValue);
  run.autoDismissTime = values.Number(kAutoDismissTimeValue);
  return run;
}

void SetSitePreferencesHandler(SitePreferencesHandler handler) { sitePreferencesHandler = handler; }

void HandOverSitePreferences(const SitePreferencesRun& run) {
  if (sitePreferencesHandler) sitePreferencesHandler(run);
}
