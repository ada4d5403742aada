// Removing the page a window shows from the web server: under the page's
// lock, either with its rollback copies (when the user's role allows it) or
// by turning it into its newest rollback copy, and with the local draft.
#pragma once

#include "platform/base/strings/cstring.h"
#include "workflow/dialogs/fsm_op.h"

class FileStateManager;

// The program's own files beside pages: backups, locks, notes and the
// temporary review copies.
bool IsProgramFileAddress(const CString& address);

class DeleteFileOnServerOp final : public FSMOp {
 public:
  explicit DeleteFileOnServerOp(FileStateManager& manager) : manager(manager) {}
  // Throws FSMException code 7 when the site's root is missing on the
  // server, code 4 (with the holder) when the page's lock is refused, and
  // the site manager's failures; the lock never outlives a failure.
  void Run() override;

  FileStateManager& manager;
};
