/*
 * Decides whether a site may be used and leaves the answer in the site's connection state.
 * ValidateSite finds the site and passes it to ValidateReachableSite, which logs in, fetches the
 * settings, asks the publishing server for the role, checks notifications and then compares the
 * site with its settings. The steps work on one shared CSiteInfo, so their order counts: the
 * publishing server may replace m_GroupName before the settings are searched for it. A step fails
 * either by returning false or by leaving another state than kSiteEnabled, and the final result
 * needs both tests.
 */
#include "server/admin/validation/site_validation.h"

#include <exception>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "SiteFTP/definitions/working_online.h"
#include "SiteManager/site_manager.h"
#include "foundation/neighbours/empty_slot.h"
#include "foundation/strings/string_tables.h"
#include "server/admin/admin_neighbours.h"
#include "server/admin/records/admin_settings.h"
#include "server/admin/settings_file/settings_fetch.h"
#include "server/admin/validation/publishing_server_checks.h"
#include "server/admin/validation/site_states.h"
#include "shell/app/corvel_app.h"
#include "shell/app/utilities/stop_watches.h"
#include "shell/dialogs/base/run_modes.h"
#include "shell/dialogs/progress/progress.h"

namespace {

constexpr int kValidateWatch = 30290;
constexpr int kNotificationWatch = 30294;
constexpr int kRoleWatch = 30295;

// Ends its watch in the destructor, so an early return or an exception in the timed scope still
// stops it. A copy would end the same watch twice, hence the deleted copying.
class TimedStep {
 public:
  TimedStep(int id, const char16_t* name) : id_(id) { StartStopWatch(id, name); }
  ~TimedStep() { EndStopWatch(id_); }
  TimedStep(const TimedStep&) = delete;
  TimedStep& operator=(const TimedStep&) = delete;

 private:
  int id_;
};

bool StartupPasswordGiven() {
  const CorvelApp* app = GetCorvelApp();
  return !app || app->startupPasswordAccepted;
}

// Local folders are missing here because they have no log-in to test; ValidateSite accepts them
// separately.
bool ServerAccess(int kind) { return kind == kAccessFTP || kind == kAccessSFTP || kind == kAccessWebDAV; }

bool Enabled(const CSiteInfo& site) { return site.GetConnectionState() == kSiteEnabled; }

void MarkServerUnavailable(CSiteInfo& site) {
  if (auto mark = GetAdminNeighbours().markServerUnavailable) {
    mark(site);
  } else {
    NoteEmptySlot("AdminNeighbours.markServerUnavailable");
  }
}

// The publishing server's role for the user; false ends validation.
bool ApplyServerRole(CSiteInfo& site, CheckCKMSeesionRole& check) {
  TimedStep timed(kRoleWatch, u"   Check CKM Server and Role");
  CString role;
  if (!check.GetResult(role)) {
    // Without an answer the neighbour may mark the site; if its slot is empty the state stays as
    // it was, and only the false result stops validation.
    MarkServerUnavailable(site);
    return false;
  }
  if (role == u"-" || role == site.m_GroupName) return true;
  // An empty answer gets here only when the site has a role to lose: with an empty m_GroupName the
  // comparison above already matched.
  if (role.IsEmpty()) {
    LocalizedMessageBox(kReasonRemovedFromSite, MB_OK | MB_ICONSTOP);
    SetSiteState(site, kSiteStateRemovedFromSite, kReasonRemovedFromSite);
    return false;
  }
  LocalizedMessageBoxFormat(u"QuilloristAdmin/Validation/Changed Role", MB_OK | MB_ICONSTOP, site.m_GroupName, role);
  // Must be stored before CheckSettingsForServer runs, which looks this name up in the settings.
  site.m_GroupName = role;
  return true;
}

// A site bound to a publishing server whose settings file does not say so.
void DetachOrDisable(CSiteInfo& site, CZAdminSettings& settings) {
  CString firstRole;
  if (!settings.roles.empty()) {
    firstRole = settings.roles.front()->GetName();
  } else {
    GetLocalizedString(firstRole, u"QuilloristAdmin/AdminGroupName");
  }
  // Only a user with the first role is asked. With roles Admins and Writers and m_GroupName
  // "Writers", the first test is already true, so the site is disabled without a question.
  if (site.m_GroupName != firstRole ||
      LocalizedMessageBoxFormat(u"QuilloristAdmin/missing hub for qhs site", MB_YESNO | MB_DEFBUTTON2,
                                site.GetRootURL()) != IDYES) {
    SetSiteState(site, kSiteStateMissingServerSettings, kReasonMissingServerSettings);
    return;
  }
  // Called while the site still holds its server ids, which are emptied next.
  RemoveSiteFromPublishingServer(site);
  site.m_AdminServerId.Empty();
  site.m_AdminServerSiteId.Empty();
  settings.is_admin_server_type = false;
  SetSiteState(site, kSiteStateRoleNotFound, kReasonInvalidRole);
}

// Compares two claims about a publishing server, the settings' flag and the site's own binding.
// The role is looked up when they agree, or in an automated test run whatever they say.
void CheckSettingsForServer(CSiteInfo& site) {
  auto* settings = dynamic_cast<CZAdminSettings*>(site.GetAdminSettings());
  if (!settings) return;
  if (!IsAutomatedTestRun() && settings->is_admin_server_type && !site.UsesPublishingServer()) {
    CString reason;
    site.SetConnectionState(kSiteStateNeedsPublishingServer,
                            FormatLocalizedString(reason, kReasonNeedsPublishingServer, site.m_SiteName));
  } else if (!IsAutomatedTestRun() && site.UsesPublishingServer() && !settings->is_admin_server_type) {
    DetachOrDisable(site, *settings);
  } else {
    // CheckUserRole disables the site itself, so the value it hands back is not needed here.
    int state = kSiteEnabled;
    CheckUserRole(*settings, site, state);
  }
}

// Steps a to d on a site reached by one of the four access kinds; false
// when a check ended validation without a state of its own.
bool ValidateReachableSite(CSiteInfo& site, bool resetState, bool testConnection, CheckCKMSeesionRole& roleCheck,
                           CheckNotifications& notificationCheck) {
  // Without this a site disabled by an earlier run would skip the log-in and stop right after the
  // fetch.
  if (resetState) site.SetConnectionState(kSiteEnabled, CString());
  if (IsWorkingOnline() && Enabled(site) && testConnection && ServerAccess(site.m_RemoteAccess.m_AccessType) &&
      !site.EnsureConnection())
    return false;
  FetchSiteSettings(resetState, &site, IsWorkingOnline());
  // True although the site is disabled: the state tells why, and ValidateSite tests it again.
  if (!Enabled(site)) return true;
  if (site.UsesPublishingServer() && !ApplyServerRole(site, roleCheck)) return false;
  {
    TimedStep timed(kNotificationWatch, u"   Check Notification Server");
    if (!notificationCheck.GetResult()) return false;
  }
  CheckSettingsForServer(site);
  return true;
}

// The user's entry in the site's user list that an earlier connection
// could not write; a failure now leaves it due for the next, the site on.
void EnterDueUserEntry(CSiteInfo& site) {
  // Caught here because the handlers in ValidateSite would disable a site that has passed its
  // checks.
  try {
    site.EnterUserInUserList();
  } catch (const std::exception&) {
  } catch (const CZSiteManagerException&) {
  }
}

}  // namespace

// A match sets only the out parameter: a site that was disabled before the call stays disabled.
bool CheckUserRole(const CZAdminSettings& settings, CSiteInfo& site, int& state) {
  for (const auto& role : settings.roles) {
    if (role->GetName().CompareNoCase(site.m_GroupName) == 0) {
      state = kSiteEnabled;
      return true;
    }
  }
  // m_Controlled decides before the number of roles does. For other sites, "Editor" against a
  // single nameless role gives kReasonNoValidRole; an empty m_GroupName would have matched that
  // role in the loop.
  const char16_t* reason = kReasonInvalidRole;
  if (site.m_Controlled != 0) {
    reason = kReasonRoleNotInKeySite;
  } else if (settings.roles.size() == 1 && settings.roles.front()->GetName().IsEmpty()) {
    reason = kReasonNoValidRole;
  }
  state = kSiteStateRoleNotFound;
  SetSiteState(site, state, reason);
  return false;
}

bool ValidateSite(int siteIndex, bool resetState, bool refreshWorkspace, bool testConnection) {
  TimedStep timed(kValidateWatch, u" Validate Site");
  if (!StartupPasswordGiven()) return false;
  CSiteInfo* site = CSites::Get().GetAt(siteIndex);
  if (!site) return false;
  if (site->m_IsTemporary) return true;
  // A check that fails may have switched the site off: the workspace shows
  // that as much as a success.
  bool reached = true;
  try {
    CheckCKMSeesionRole roleCheck(*site);
    // The old state is read here, before ValidateReachableSite may reset it to enabled.
    CheckNotifications notificationCheck(*site, site->GetConnectionState() == kSiteStateRemovedFromSite);
    const int access = site->m_RemoteAccess.m_AccessType;
    if (!ServerAccess(access) && access != kAccessLocalFolder) return false;
    CString title;
    QVProgress progress(0, 1, site->m_SiteName, GetLocalizedString(title, u"app/connect to sites"), 3);
    reached = ValidateReachableSite(*site, resetState, testConnection, roleCheck, notificationCheck);
    if (reached && Enabled(*site) && site->m_UserEntryDue) EnterDueUserEntry(*site);
  } catch (const std::exception&) {
    // A state set before the exception tells more than this one, so it is kept.
    if (Enabled(*site)) SetSiteState(*site, kSiteStateUnknownFailure, kReasonUnknown);
  } catch (const CZSiteManagerException&) {
    if (Enabled(*site)) SetSiteState(*site, kSiteStateUnknownFailure, kReasonUnknown);
  }
  if (refreshWorkspace) {
    if (auto refresh = GetAdminNeighbours().refreshWorkspace) {
      refresh();
    } else {
      NoteEmptySlot("AdminNeighbours.refreshWorkspace");
    }
  }
  // A step can return false and leave the site enabled, as when the role question fails and no
  // neighbour marks the site.
  return reached && Enabled(*site);
}

bool ValidateSiteForURL(const CString& address, bool resetState, bool refreshWorkspace, bool testConnection) {
  int index = -1;
  if (!CZSiteManager::GetInstance().GetSiteForURL(address, &index) || index < 0) return false;
  return ValidateSite(index, resetState, refreshWorkspace, testConnection);
}
