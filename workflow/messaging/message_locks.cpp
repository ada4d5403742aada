// Locks on lockable messages: the free marker B ".fre" beside the file
// while nobody holds it; the holder renames it to his owner marker
// B "." mailbox name ".own", a step only one user can win.
#include <string>

#include "platform/base/strings/utf.h"
#include "workflow/messaging/channel_calls.h"
#include "workflow/messaging/file_message_manager.h"
#include "workflow/messaging/messaging_io.h"

namespace {

// Markers are named after the message's file, so a message without folder or file name cannot have
// any.
bool Unplaced(const QVMessage& message) { return message.GetFolder().IsEmpty() || message.GetId().IsEmpty(); }

// Drops the last four characters of the file name, the length of an extension such as ".qsi":
// "UserData.abc.qsi" gives "UserData.abc". The id must be at least that long.
CString MarkerBase(const QVMessage& message, QVMessagingIO& io) {
  const CString id = message.GetId();
  return JoinAddress(io.GetBaseURL(), message.GetFolder() + id.Left(id.GetLength() - 4));
}

}  // namespace

CString QVMessageManagerFileBased::FreeMarker(const QVMessage& message, QVMessagingIO& io) const {
  return MarkerBase(message, io) + u".fre";
}

CString QVMessageManagerFileBased::OwnerMarker(const QVMessage& message, const CString& userId,
                                               QVMessagingIO& io) const {
  CString name;
  if (MailboxNameForUser(userId, name) != kMessageDone) return CString();
  return JoinAddress(MarkerBase(message, io) + u".", name + u".own");
}

// Takes the lock by renaming the free marker, then records the holder inside the owner marker.
// Nothing is retried or waited for.
int QVMessageManagerFileBased::Lock(QVMessagingIO& io, const QVMessage& message, const CString& owner,
                                    const CString& userId) {
  if (Unplaced(message)) return kMessageFileMissing;
  QVVerIR::NetChannel* remote = io.GetRemoteChannel();
  if (!remote) return kMessageUnusable;
  const CString ownerMarker = OwnerMarker(message, userId, io);
  if (ownerMarker.IsEmpty()) return kMessageUnusable;
  try {
    try {
      ChannelRename(*remote, FreeMarker(message, io), ownerMarker);
    } catch (const QVVerIR::VerIRException& failure) {
      // No free marker to rename means somebody holds the lock already, so this is an ordinary
      // answer and not a network error. Other failures go on to the outer handler.
      if (failure.code() == QVVerIR::kNetResourceDoesntExist) return kMessageBusy;
      throw;
    }
    // Written after the rename, since the owner marker belongs to this user only from then on. The
    // content is the owner, followed by "||" and the user id if there is one.
    PutFile(*remote, pl::ToUtf8(userId.IsEmpty() ? owner : owner + u"||" + userId), ownerMarker);
  } catch (const QVVerIR::VerIRException& failure) {
    return StatusOfFailure(failure);
  }
  return kMessageDone;
}

int QVMessageManagerFileBased::Unlock(QVMessagingIO& io, const QVMessage& message, const CString& userId) {
  if (Unplaced(message)) return kMessageFileMissing;
  QVVerIR::NetChannel* remote = io.GetRemoteChannel();
  if (!remote) return kMessageUnusable;
  const CString ownerMarker = OwnerMarker(message, userId, io);
  try {
    if (ownerMarker.IsEmpty() || !ChannelExists(*remote, ownerMarker)) return kMessageNotLockOwner;
    // Emptied before the rename, so the free marker does not carry the last holder's name.
    PutFile(*remote, std::string(), ownerMarker);
    ChannelRename(*remote, ownerMarker, FreeMarker(message, io));
  } catch (const QVVerIR::VerIRException& failure) {
    return StatusOfFailure(failure);
  }
  return kMessageDone;
}

// Looks for the user's own marker and does not read its content. Without a channel the answer is
// true; a failed check is kept as the last error and gives false.
bool QVMessageManagerFileBased::IsLockedBy(QVMessagingIO& io, const QVMessage& message, const CString&,
                                           const CString& userId) {
  if (Unplaced(message)) return false;
  QVVerIR::NetChannel* remote = io.GetRemoteChannel();
  if (!remote) return true;
  const CString ownerMarker = OwnerMarker(message, userId, io);
  if (ownerMarker.IsEmpty()) return false;
  try {
    return ChannelExists(*remote, ownerMarker);
  } catch (const QVVerIR::VerIRException& failure) {
    KeepError(failure);
    return false;
  }
}

bool QVMessageManagerFileBased::IsLocked(QVMessagingIO& io, const QVMessage& message) {
  if (Unplaced(message)) return false;
  QVVerIR::NetChannel* remote = io.GetRemoteChannel();
  if (!remote) return true;
  try {
    // Locked means that the free marker is absent, whoever the holder may be.
    return !ChannelExists(*remote, FreeMarker(message, io));
  } catch (const QVVerIR::VerIRException& failure) {
    KeepError(failure);
    return false;
  }
}
