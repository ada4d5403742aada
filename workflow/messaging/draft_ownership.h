// Who holds the draft of a page or draft address.
#pragma once

#include "platform/base/strings/cstring.h"

enum DraftOwnership : int {
  kOwnershipNoSite = 0,
  kOwnershipNoMetadata = 1,
  kOwnershipGoneOnRereading = 2,
  kOwnershipLockedByMe = 3,
  kOwnershipLockedByOther = 4,
  kOwnershipLastRecipient = 5,
  kOwnershipOther = 6,
};

// With refresh the draft's metadata is read again from the server first.
int GetDraftOwnership(const CString& address, bool refresh);
