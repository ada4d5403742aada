/*
 * Holds the parts of message management that do not depend on how messages are stored: searching
 * the cache, returning a draft, turning channel failures into statuses, and taking a lock through
 * a holder object. Lock and Unlock do the real locking. Lookups hand out plain pointers to
 * messages that the cache still owns.
 */
#include "workflow/messaging/message_manager.h"

#include "workflow/messaging/draft_metadata_message.h"

void QVMessageManager::ListMessages(const CString& keyOrFolder, std::vector<QVMessage*>& out, bool append) {
  if (!append) out.clear();
  // An empty argument matches the whole cache, a final slash one folder without its subfolders,
  // and anything else a full key.
  const bool folder = keyOrFolder.IsEmpty() || keyOrFolder.Right(1) == u"/";
  for (const auto& [key, message] : cache_) {
    if (!message || key.IsEmpty()) continue;
    // A key without a slash gives -1 + 1 = 0 characters, an empty folder.
    const CString compared = folder ? key.Left(key.ReverseFind(u'/') + 1) : key;
    if (keyOrFolder.IsEmpty() || compared.CompareNoCase(keyOrFolder) == 0) out.push_back(message.get());
  }
}

QVMessage* QVMessageManager::FindMessage(const CString& key) {
  std::vector<QVMessage*> found;
  ListMessages(key, found, false);
  return found.empty() ? nullptr : found.front();
}

// Only the draft's recipient may return it, and only while it is in the edit state.
int QVMessageManager::ReturnDraft(const QVMessageQLWIPMetaData& draft, QVMessagingIO& io, const CString& userId) {
  if (draft.state != static_cast<int>(DraftState::edit) || draft.recipient.CompareNoCase(userId) != 0)
    return kMessageNotLockOwner;
  const int unlocked = Unlock(io, draft, userId);
  // A hold already gone leaves nothing to let go.
  return unlocked == kMessageNotLockOwner ? kMessageDone : unlocked;
}

int QVMessageManager::StatusOfFailure(const QVVerIR::VerIRException& failure) {
  // Cancelling is the user's choice, so it does not replace the last error.
  if (failure.code() == QVVerIR::kNetCancelled) return kMessageCancelled;
  KeepError(failure);
  return kMessageNetworkError;
}

QVMessageManager::LockHolder::LockHolder(QVMessageManager* manager, QVMessagingIO* io, const QVMessage* lockedMessage,
                                         const CString& owner, const CString& ownerInfo, bool lockNow, bool keepLock)
    : manager(manager), io(io), owner(owner), ownerInfo(ownerInfo), keepLock(keepLock) {
  if (!lockNow) return;
  // A null argument counts as a missing file. Any status but done throws, so no holder object
  // comes into being.
  error = manager && io && lockedMessage ? manager->Lock(*io, *lockedMessage, owner, ownerInfo) : kMessageFileMissing;
  if (error != kMessageDone) throw LockException();
  locked_ = true;
}

QVMessageManager::LockHolder::~LockHolder() {
  if (locked_ && error == kMessageDone && !keepLock && manager && io && message)
    manager->Unlock(*io, *message, ownerInfo);
}
