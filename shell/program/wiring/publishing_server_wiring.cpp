/*
 * Ties workspace and administration actions to notices for the publishing server. A workspace
 * action queues a notice, which is kept on a stack until the action ends, and then either sends or
 * discards the one on top. Administration changes need no stack, since their notice lives for a
 * single call. Queue and send or discard must therefore pair up, innermost first.
 */
#include "shell/program/wiring/publishing_server_wiring.h"

#include <functional>
#include <memory>
#include <vector>

#include "platform/base/strings/utf.h"
#include "server/admin/admin_neighbours.h"
#include "server/notification/notification_scope.h"
#include "server/notification/notification_sender.h"
#include "server/notification/notification_server_check.h"
#include "workflow/workspace/workspace_event_neighbours.h"
#include "workflow/workspace/workspace_neighbours.h"

namespace {

QVVerIR::URI Address(const CString& text) { return QVVerIR::URI(pl::ToUtf8(text.View())); }

// The workspace's notices nest as its actions do: the innermost is sent or
// discarded first.
std::vector<std::unique_ptr<NotificationScope>>& OpenScopes() {
  static std::vector<std::unique_ptr<NotificationScope>> scopes;
  return scopes;
}

bool TestNotifications(CSiteInfo& site, const QVVerIR::URI& address, bool interactive, bool serverDown,
                       bool adminMode) {
  // A silent check only probes the server. The interactive one takes adminMode twice, the second
  // time reversed.
  if (!interactive) return ProbeSiteNotificationServer(site, address);
  // A site already switched off by its publishing server is not reported
  // again.
  return CheckSiteNotificationServer(site, address, adminMode, serverDown, !adminMode);
}

int QueueNotice(const CString& address, int notice) {
  // The notice is owned here until it is accepted; if it is refused, it is destroyed on return and
  // never reaches the stack, so the enclosing action's notice stays on top.
  auto scope = std::make_unique<NotificationScope>(Address(address), notice, false);
  const int result = scope->QueueResult();
  // A refused action neither sends nor discards its notice.
  if (result != kNotificationServerFailed) OpenScopes().push_back(std::move(scope));
  return result;
}

void SendNotice(const CString& draftLocation) {
  if (OpenScopes().empty()) return;
  // Moved out and popped before sending, so the stack is already correct if sending leads to
  // another notice being queued.
  const std::unique_ptr<NotificationScope> scope = std::move(OpenScopes().back());
  OpenScopes().pop_back();
  // Must come before Send, so that the draft's location is recorded under this notice's address
  // when it goes out.
  if (!draftLocation.IsEmpty()) SetPendingNotificationDraftLocation(scope->Address(), Address(draftLocation));
  scope->Send();
}

void DiscardNotice() {
  // Popping destroys the scope without Send having been called; an empty stack is left alone.
  if (!OpenScopes().empty()) OpenScopes().pop_back();
}

// Sent even when the change failed: the server hears of the attempt.
void WithAdministrationNotice(const CString& siteAddress, int event, const std::function<void()>& change) {
  NotificationScope scope(Address(siteAddress), event, false);
  change();
  scope.Send();
}

bool OpenAdministrationAddress(const CString& address) {
  // Read at each call rather than when wiring, so the order in which the slots are filled does not
  // matter. An empty slot gives false.
  const auto open = GetWorkspaceNeighbours().openOutside;
  return open && open(address);
}

}  // namespace

void WirePublishingServerNotifications() {
  GetAdminNeighbours().testNotifications = &TestNotifications;
  GetAdminNeighbours().withNotice = &WithAdministrationNotice;
  GetAdminNeighbours().openInBrowser = &OpenAdministrationAddress;
  WorkspaceEventNeighbours& workspace = GetWorkspaceEventNeighbours();
  workspace.queueNotice = &QueueNotice;
  workspace.sendNotice = &SendNotice;
  workspace.discardNotice = &DiscardNotice;
}

void UnwirePublishingServerNotifications() {
  WorkspaceEventNeighbours& workspace = GetWorkspaceEventNeighbours();
  workspace.discardNotice = nullptr;
  workspace.sendNotice = nullptr;
  workspace.queueNotice = nullptr;
  GetAdminNeighbours().openInBrowser = nullptr;
  GetAdminNeighbours().withNotice = nullptr;
  GetAdminNeighbours().testNotifications = nullptr;
  // Notices still open are dropped unsent, once the slots that could queue more have been cleared.
  OpenScopes().clear();
  ClearPendingNotifications();
}
