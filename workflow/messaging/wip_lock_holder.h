// The workflow's scoped lock on a draft's metadata message. The message is
// found again by its draft's address when the lock is released: a newer
// message may have replaced it in the store meanwhile, and the one the
// scope started with may be gone.
#pragma once

#include "workflow/messaging/draft_metadata_message.h"
#include "workflow/messaging/message_manager.h"

namespace Workflow {

class WipLockHolder : public QVMessageManager::LockHolder {
 public:
  WipLockHolder(QVMessageManager* manager, QVMessagingIO* io, const QVMessageQLWIPMetaData* message,
                const CString& owner, const CString& ownerInfo, bool lockNow, bool keepLock);
  ~WipLockHolder() override;

  // The metadata the store holds for the draft now; null without one.
  const QVMessage* GetMessage() override;

  // The draft location of the primary file of the message's last send.
  CString draftAddress;
};

}  // namespace Workflow
