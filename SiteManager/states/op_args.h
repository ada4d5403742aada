// What the workspace hands an event beyond the page. The effects find the
// kind they need by dynamic type and read nothing else of it.
#pragma once

#include "SiteManager/states/file_state_manager.h"
#include "platform/base/strings/cstring.h"

// A copy of a page handed over for review: the file copied and the address
// the copy gets; the copy is the draft itself or a file that travels with
// it.
class SendOpArgs : public FileStateManager::OpArgs {
 public:
  CString targetURL;
  CString sourceURL;
  bool isDraft = false;
};

// Giving back a page handed over for review.
class CancelWIPOpArgs : public FileStateManager::OpArgs {
 public:
  bool forceLiveUnlock = false;
};

// Editing a file that is no page: its presence lets any file type be
// edited.
class EditOpArgs : public FileStateManager::OpArgs {};
