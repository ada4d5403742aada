/*
 * Runs the wizard's checks on the site through its own server connection. Both connection tests go
 * through Test and differ in its two flags; when a test fails without a text, ExplainConnection
 * asks the site for its channel and takes the reason from the exception that this throws.
 */
#include "server/connect/wizard/wizard_site_checks.h"

#include <memory>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/verir_error_info.h"
#include "platform/net/verir/verir_exception.h"
#include "server/admin/settings_file/settings_fetch.h"

namespace {

// A check that failed without saying why failed to connect: the channel's
// own failure says it.
void ExplainConnection(CSiteInfo& site, ConnectionTestOutcome& outcome) {
  try {
    site.GetChannel(true);
  } catch (const QVVerIR::VerIRException& failure) {
    const VerIRErrorInfo info(failure, &site);
    outcome.error = info.text;
    // A code the test itself reported is kept; the channel's fills in when there was none.
    if (!outcome.status) outcome.status = failure.code();
  }
}

class LiveSiteChecks : public WizardSiteChecks {
 public:
  bool GuessRemoteRoot(CSiteInfo& site) override { return site.GuessRemotePath(); }

  bool LoadSettingsFile(CSiteInfo& site) override { return FetchSiteSettings(true, &site, true); }

  ConnectionTestOutcome TestConnection(CSiteInfo& site, bool inTemporaryFolder) override {
    // One flag serves twice, so permissions are set just in the temporary folder.
    return Test(site, inTemporaryFolder, inTemporaryFolder);
  }

  ConnectionTestOutcome TestInFolderWithoutPermissions(CSiteInfo& site) override { return Test(site, true, false); }

 private:
  static ConnectionTestOutcome Test(CSiteInfo& site, bool inTemporaryFolder, bool setPermissions) {
    ConnectionTestOutcome outcome;
    std::unique_ptr<QVVerIR::VerIRException> failure;
    outcome.passed = site.VerifyRemoteMapping(outcome.error, inTemporaryFolder, setPermissions, &failure);
    if (failure) outcome.status = failure->code();
    if (!outcome.passed && outcome.error.IsEmpty()) ExplainConnection(site, outcome);
    return outcome;
  }
};

}  // namespace

WizardSiteChecks& WizardSiteChecks::Live() {
  // Made at the first call and shared by later ones, which is harmless as it holds no state.
  static LiveSiteChecks checks;
  return checks;
}
