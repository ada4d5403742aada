/*
 * Puts the role and notification checks through the neighbour slots, with a fixed passing answer
 * where a slot is empty. Each constructor settles the result at once when there is nothing to ask.
 * Otherwise Run makes the plain attempt, and GetResult calls it first if that has not happened
 * yet. A failure is not final: reading a failed result asks again each time, with failure handling
 * on.
 */
#include "server/admin/validation/publishing_server_checks.h"

#include "SiteFTP/definitions/site_info.h"
#include "foundation/neighbours/empty_slot.h"
#include "server/admin/admin_neighbours.h"
#include "server/admin/records/admin_settings.h"

namespace {

constexpr char16_t kNoRoleGiven[] = u"-";

bool AskRole(CSiteInfo& site, bool handleFailure, CString& role) {
  // An empty slot is noted and counts as a pass with the role "-".
  auto ask = GetAdminNeighbours().querySessionRole;
  if (ask) return ask(site, handleFailure, role);
  NoteEmptySlot("AdminNeighbours.querySessionRole");
  role = kNoRoleGiven;
  return true;
}

bool TestNotifications(CSiteInfo& site, const QVVerIR::URI& address, bool interactive, bool serverDown) {
  auto test = GetAdminNeighbours().testNotifications;
  if (test) return test(site, address, interactive, serverDown, false);
  NoteEmptySlot("AdminNeighbours.testNotifications");
  return true;
}

}  // namespace

CheckCKMSeesionRole::CheckCKMSeesionRole(CSiteInfo& site) : site_(site) {
  if (site.UsesPublishingServer()) return;
  result = true;
  role_ = kNoRoleGiven;
  done = true;
}

void CheckCKMSeesionRole::Run() {
  // A site the server keeps no record of has no role there to check.
  if (!site_.GetPublishingServerSite()) {
    result = true;
    role_ = kNoRoleGiven;
  } else {
    result = AskRole(site_, false, role_);
  }
  done = true;
}

bool CheckCKMSeesionRole::GetResult(CString& role) {
  if (!done) Run();
  if (!result) result = AskRole(site_, true, role_);
  role = role_;
  return result;
}

CheckNotifications::CheckNotifications(CSiteInfo& site, bool serverDown) : site_(site), server_down(serverDown) {
  // The settings the site holds now: reading them is validation's own step.
  const auto* settings = dynamic_cast<const CZAdminSettings*>(site.m_pAdminSettings.get());
  // Without usable settings the check passes here, and done keeps GetResult from calling Run while
  // address is still unset.
  if (!settings || !settings->notification_url_valid) {
    result = true;
    done = true;
    return;
  }
  address = settings->server_notification_url;
}

void CheckNotifications::Run() {
  result = TestNotifications(site_, address, false, server_down);
  done = true;
}

bool CheckNotifications::GetResult() {
  if (!done) Run();
  if (!result) result = TestNotifications(site_, address, true, server_down);
  return result;
}
