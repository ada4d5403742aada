// A site's message store for its current user: the messages it has read,
// keyed by their path below the site root, the folders it keeps in step
// with the server, and the operations that store, rewrite, delete, lock and
// synchronise message files. Every operation answers a status and reaches
// the server only through the access object it is given.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <vector>

#include "platform/base/strings/cstring.h"
#include "platform/net/verir/verir_exception.h"
#include "workflow/messaging/message.h"

class QVMessageQLWIPMetaData;
class QVMessagingIO;

enum MessageStatus : int {
  kMessageDone = 0,
  // No channel; not a message file, or one the reader refused; no parent.
  kMessageUnusable = 1,
  kMessageFolderMissing = 2,
  // Also: a message without folder or id given to a lock operation.
  kMessageFileMissing = 3,
  // Being written (its ".new" exists), or locked by someone else.
  kMessageBusy = 4,
  kMessageGuardPageFailed = 6,
  kMessageNotLockOwner = 7,
  kMessageCancelled = 8,
  // Kept as the manager's last error.
  kMessageNetworkError = 9,
};

using MessageKeys = std::set<CString>;
using MessageCache = std::map<CString, std::unique_ptr<QVMessage>>;

class QVMessageManager {
 public:
  virtual ~QVMessageManager() = default;

  virtual void DetectNamingScheme(QVMessagingIO& io) = 0;
  virtual CString GetWIPRoot() const = 0;
  virtual CString GetUsersFolder() const = 0;
  virtual CString GetListFolder() const = 0;
  virtual CString GetMailboxFolder(const CString& userId) const = 0;
  virtual int EnsureRemoteFolder(const CString& folder, QVMessagingIO& io) = 0;
  virtual void AddFolder(const CString& folder) { folders_.insert(folder); }
  virtual void AddMailbox(const CString& userId) { AddFolder(GetMailboxFolder(userId)); }
  virtual int Refresh(int& removed, MessageKeys& fetched, MessageKeys& changed, bool skipSync, QVMessagingIO& io) = 0;
  virtual int SyncMessages(const MessageKeys& keys, QVMessagingIO& io, MessageKeys& fetched, MessageKeys& changed,
                           MessageKeys& removed) = 0;
  // On 0 the message's folder, id and date are those of its new file.
  virtual int SendToFolder(QVMessage& message, const CString& folder, QVMessagingIO& io, bool keepLocal) = 0;
  virtual int SendToUser(QVMessage& message, const CString& userId, QVMessagingIO& io, bool keepLocal) = 0;
  // On 0 a fresh object read from the mirror replaces the cached one (also
  // when that is the message given).
  virtual int WriteMessage(QVMessage& message, const CString& folder, QVMessagingIO& io) = 0;
  virtual int Delete(const CString& folder, const CString& fileName, QVMessagingIO& io) = 0;
  // An empty text lists all; one ending with "/" the folder's own (any
  // case); any other the message of that key (any case). In key order.
  virtual void ListMessages(const CString& keyOrFolder, std::vector<QVMessage*>& out, bool append);
  virtual QVMessage* FindMessage(const CString& key);
  virtual const MessageCache& GetMessageCache() const { return cache_; }
  virtual int Lock(QVMessagingIO& /*io*/, const QVMessage& /*message*/, const CString& /*owner*/,
                   const CString& /*userId*/) {
    return kMessageDone;
  }
  virtual int Unlock(QVMessagingIO& /*io*/, const QVMessage& /*message*/, const CString& /*userId*/) {
    return kMessageDone;
  }
  virtual bool IsLockedBy(QVMessagingIO& /*io*/, const QVMessage& /*message*/, const CString& /*owner*/,
                          const CString& /*userId*/) {
    return false;
  }
  virtual bool IsLocked(QVMessagingIO& /*io*/, const QVMessage& /*message*/) { return false; }
  // A draft the user took from his inbox for editing given back: his hold
  // on its message is let go, so that it waits in review again. Refused
  // (kMessageNotLockOwner) for a draft he does not edit.
  int ReturnDraft(const QVMessageQLWIPMetaData& draft, QVMessagingIO& io, const CString& userId);
  virtual void SetGuardPageName(const CString& /*name*/) {}

  // The error of the most recent call answered with 9.
  int GetLastErrorKind() const { return lastError_; }

  // A lock on one message for the length of a scope; a subclass names the
  // message to release.
  class LockHolder {
   public:
    class LockException {};
    // With lockNow, locks at once and throws when the lock is refused.
    LockHolder(QVMessageManager* manager, QVMessagingIO* io, const QVMessage* message, const CString& owner,
               const CString& ownerInfo, bool lockNow, bool keepLock);
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;
    // Releases a lock it took unless told to keep it.
    virtual ~LockHolder();
    virtual const QVMessage* GetMessage() = 0;

    int error = kMessageDone;
    QVMessageManager* manager;
    QVMessagingIO* io;
    const QVMessage* message = nullptr;
    CString owner;
    CString ownerInfo;
    bool keepLock;

   private:
    // A holder that never locked never releases.
    bool locked_ = false;
  };

 protected:
  // 8 for a cancelled call; else 9, the error kept.
  int StatusOfFailure(const QVVerIR::VerIRException& failure);
  void KeepError(const QVVerIR::VerIRException& failure) { lastError_ = failure.code(); }

  std::set<CString> folders_;
  MessageCache cache_;

 private:
  int lastError_ = QVVerIR::kNetOk;
};
