/*
 * Passes one notice through optional neighbour hooks, with pending_ letting at most one of send
 * and discard run.
 */
#include "workflow/workspace/events/workspace_notice.h"

#include "workflow/workspace/workspace_event_neighbours.h"

WorkspaceNoticeScope::WorkspaceNoticeScope(const CString& address, int notice) {
  // Without a publishing server there is nobody to tell.
  if (const auto queue = GetWorkspaceEventNeighbours().queueNotice) {
    queued_ = queue(address, notice);
    // On 1, Send and the destructor both do nothing.
    pending_ = queued_ != 1;
  }
}

WorkspaceNoticeScope::~WorkspaceNoticeScope() {
  if (!pending_) return;
  if (const auto discard = GetWorkspaceEventNeighbours().discardNotice) discard();
}

void WorkspaceNoticeScope::Send(const CString& draftLocation) {
  if (!pending_) return;
  // Cleared before the hook runs, so neither a repeated Send nor the destructor acts again.
  pending_ = false;
  if (const auto send = GetWorkspaceEventNeighbours().sendNotice) send(draftLocation);
}
