// What the workflow console does to one draft: give it to other owners
// (telling them and the publishing server), tell a draft's recipients, and
// end a draft's workflow (its metadata, its draft folder and its locks).
#pragma once

#include <set>

#include "platform/base/strings/cstring.h"
#include "workflow/messaging/draft_metadata_message.h"
#include "workflow/messaging/message_manager.h"
#include "workflow/messaging/messaging_io.h"

class CSiteInfo;

struct DraftOwnerChange {
  std::set<CString> newOwners;
  CString senderId;
  CString comment;
  bool wasEdited = false;
  CString previousOwner;
};

// The file's metadata in the manager gets a new send to the new owners;
// false when it is gone, has no send, or a step fails.
bool ChangeDraftOwner(const DraftOwnerChange& change, const CString& file, CSiteInfo& site, QVMessageManager& manager,
                      QVMessagingIO& io);
// One draft notice to each recipient of the current send, in its mailbox
// on the site that serves the draft; false at the first that fails.
bool NotifyDraftRecipients(const QVMessageQLWIPMetaData* message);
// Deletes the metadata, the draft folder and the locks of the published
// files. The folder must be a draft folder of the site and every location
// the site's own, else nothing is deleted.
bool DeleteDraftWorkflow(QVMessageManager& manager, CSiteInfo& site, const CString& file, QVMessagingIO& io);
