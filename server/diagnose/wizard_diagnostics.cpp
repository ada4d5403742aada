/*
 * Runs one diagnosis for the wizard and keeps its error text for the dialog. Run fills errorText
 * and ShowReport displays it, so Run comes first. Each run has its own battery, and errorText is
 * all that lasts between calls.
 */
#include "server/diagnose/wizard_diagnostics.h"

#include "server/diagnose/diagnose_battery.h"
#include "server/diagnose/diagnose_error_dialog.h"
#include "server/diagnose/diagnose_log.h"

DiagnosticsFindings WizardDiagnostics::Run(const DiagnosticsRequest& request) {
  DiagnoseTest battery;
  battery.SetConnectionSettings(request.host, request.port, request.login, request.password, request.remoteRoot,
                                request.firewallHost, request.firewallPort, request.timeoutSeconds,
                                request.useFirewall ? 1 : 0);
  battery.SetOptions(request.passive ? 1 : 0, request.ftpOptimization ? 1 : 0, request.alternateRename ? 1 : 0,
                     request.automatic ? 1 : 0);
  CString report;
  // Cleared first, so the dialog cannot show an error of the run before.
  errorText.Empty();
  DiagnosticsFindings findings;
  findings.result = battery.Run(report, errorText);
  // The result is dropped: a log that cannot be written does not change the findings.
  battery.WriteLogFile(GetDiagnosticsLogPath(), report);
  findings.ftpOptimization = battery.FastFileExists() != 0;
  findings.alternateRename = battery.AlternateRename() != 0;
  return findings;
}

void WizardDiagnostics::ShowReport(CWnd* owner, int errorFlag) {
  DiagnoseErrorDialog dialog(errorText, owner, errorFlag);
  dialog.DoModal();
}

ConnectionDiagnostics* GetWizardDiagnostics() {
  // Created on the first call and kept until the program ends, so callers share its error text and
  // must not delete it.
  static WizardDiagnostics diagnostics;
  return &diagnostics;
}
