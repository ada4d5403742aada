// A notice for the publishing server around one workspace action: queued
// first (the server may refuse the action), sent once the action
// succeeded, discarded when the scope ends unsent.
#pragma once

#include "platform/base/strings/cstring.h"

class WorkspaceNoticeScope {
 public:
  WorkspaceNoticeScope(const CString& address, int notice);
  ~WorkspaceNoticeScope();
  WorkspaceNoticeScope(const WorkspaceNoticeScope&) = delete;
  WorkspaceNoticeScope& operator=(const WorkspaceNoticeScope&) = delete;

  // The publishing server's test failed: the action must not run.
  bool Refused() const { return queued_ == 1; }
  void Send(const CString& draftLocation = CString());

 private:
  int queued_ = 0;
  bool pending_ = false;
};
