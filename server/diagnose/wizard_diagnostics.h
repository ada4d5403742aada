// The battery as the connection wizard runs it: one run per call over the
// site's settings, its report always written to the log, and the error
// dialog of the last run.
#pragma once

#include "server/connect/wizard/connection_diagnostics.h"

class WizardDiagnostics : public ConnectionDiagnostics {
 public:
  DiagnosticsFindings Run(const DiagnosticsRequest& request) override;
  void ShowReport(CWnd* owner, int errorFlag) override;

 private:
  CString errorText;
};

// The one the program installs in the wizard.
ConnectionDiagnostics* GetWizardDiagnostics();
