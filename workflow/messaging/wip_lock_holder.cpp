/*
 * Keeps the draft's address from construction, empty for a null message, and finds the current
 * message by it whenever asked.
 */
#include "workflow/messaging/wip_lock_holder.h"

#include "workflow/messaging/draft_lookup.h"

namespace Workflow {

WipLockHolder::WipLockHolder(QVMessageManager* manager, QVMessagingIO* io, const QVMessageQLWIPMetaData* message,
                             const CString& owner, const CString& ownerInfo, bool lockNow, bool keepLock)
    : LockHolder(manager, io, message, owner, ownerInfo, lockNow, keepLock),
      draftAddress(message ? message->GetPrimaryFileLocation(false) : CString()) {}

// Runs before the base destructor, where a virtual call would no longer reach this GetMessage, so
// the base's pointer is refreshed here.
WipLockHolder::~WipLockHolder() { message = GetMessage(); }

const QVMessage* WipLockHolder::GetMessage() {
  if (draftAddress.IsEmpty()) return nullptr;
  return FindWIPMetaDataForFile(draftAddress, nullptr, manager);
}

}  // namespace Workflow
