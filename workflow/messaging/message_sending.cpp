// Storing a new message file, rewriting one in place and deleting one.
// Writers put the bytes under a temporary name first, so a reader never
// takes a half-written file for a message.
#include <random>
#include <string>
#include <vector>

#include "foundation/crypto/digest_cipher.h"
#include "platform/base/strings/utf.h"
#include "shell/app/look/look_utilities.h"
#include "workflow/messaging/channel_calls.h"
#include "workflow/messaging/file_message_manager.h"
#include "workflow/messaging/mailbox_cache.h"
#include "workflow/messaging/message_reader.h"
#include "workflow/messaging/messaging_io.h"

namespace {

// With 36 characters to draw from, 16 places give about 8 x 10^24 names, so drawing again is rare.
constexpr int kRandomNameLength = 16;

CString RandomPart() {
  static std::random_device source;
  std::uniform_int_distribution<int> pick(0, 35);
  CString part;
  for (int i = 0; i < kRandomNameLength; ++i) {
    const int drawn = pick(source);
    // 0 to 25 give "a" to "z", 26 to 35 give "0" to "9"; a draw of 30 is "4". No capitals are
    // drawn, so two drawn parts cannot differ in letter case alone.
    part += static_cast<char16_t>(drawn < 26 ? u'a' + drawn : u'0' + (drawn - 26));
  }
  return part;
}

// N without ".qsi".
CString BaseName(const CString& fileName) { return fileName.Left(fileName.GetLength() - 4); }

}  // namespace

// Gives the MD5 of the text's UTF-8 bytes as 32 capital hex digits; "%02X" keeps a leading zero,
// so 9 becomes "09". A digest of zeros only, which is also its starting value, gives an empty
// string.
CString MessageChecksum(const CString& text) {
  BYTE digest[16] = {};
  MD5OfStringUTF8(text, digest);
  CString hex;
  bool any = false;
  for (BYTE byte : digest) {
    any = any || byte != 0;
    hex += pl::Format(u"%02X", static_cast<int>(byte));
  }
  return any ? hex : CString();
}

// A refusal to set the permissions is raised as a cancelled call, so callers answer 8 and the last
// error stays as it was. The file has already been put by then.
void QVMessageManagerFileBased::PutFile(QVVerIR::NetChannel& channel, const std::string& bytes,
                                        const CString& address) {
  ChannelPut(channel, bytes, address);
  if (setPermissions_ && !SetRemotePermissions(address, false, channel))
    throw QVVerIR::VerIRException(QVVerIR::kNetCancelled, "cancelled", pl::ToUtf8(address));
}

// A name counts as taken also when only its ".new" exists, because another writer may be about to
// rename that file. The loop ends with a free name or with the channel's exception.
CString QVMessageManagerFileBased::NewFileName(QVVerIR::NetChannel& remote, const CString& remoteFolder,
                                               const CString& prefix) {
  for (;;) {
    const CString name = prefix + RandomPart() + u".qsi";
    const CString address = JoinAddress(remoteFolder, name);
    if (!ChannelExists(remote, address) && !ChannelExists(remote, address + u".new")) return name;
  }
}

// Tries a second time after any failure but a cancelled call, which goes straight to the caller.
// The second failure is passed on as it is.
void QVMessageManagerFileBased::RenameWithRetry(QVVerIR::NetChannel& channel, const CString& from, const CString& to) {
  try {
    ChannelRename(channel, from, to);
  } catch (const QVVerIR::VerIRException& failure) {
    if (failure.code() == QVVerIR::kNetCancelled) throw;
    ChannelRename(channel, from, to);
  }
}

int QVMessageManagerFileBased::SendToFolder(QVMessage& message, const CString& folder, QVMessagingIO& io,
                                            bool keepLocal) {
  // Emptied before anything can fail and set again only once the file has its final name, so an id
  // after this call means a stored message.
  message.id.Empty();
  QVVerIR::NetChannel* remote = io.GetRemoteChannel();
  QVVerIR::NetChannel* local = io.GetLocalChannel();
  // The mirror channel is required even when no local copy is asked for.
  if (!remote || !local) return kMessageUnusable;
  const CString remoteFolder = JoinAddress(io.GetBaseURL(), folder);
  const CString localFolder = io.GetLocalURL(folder);
  // Making the folder and storing the message is one step: a folder made
  // for a message that could not be stored goes again.
  std::vector<CString> made;
  if (const int status = EnsureFolderCached(remoteFolder, remote, made); status != kMessageDone)
    return AbandonStore(status, *remote, remoteFolder, CString(), made);
  if (!guardPageName_.IsEmpty() && !EnsureGuardPage(guardPageName_, remoteFolder, io, setPermissions_))
    return AbandonStore(kMessageGuardPageFailed, *remote, remoteFolder, CString(), made);
  // Mirror folders made here are not handed to AbandonStore, so they stay after a failure; only
  // the server's are taken back.
  std::vector<CString> madeHere;
  if (const int status = EnsureFolderCached(localFolder, local, madeHere); status != kMessageDone)
    return AbandonStore(status, *remote, remoteFolder, CString(), made);
  // Declared outside the try so that the clean-up below sees it. It is still empty if the failure
  // came before a name was found, and then there are no message files to take away.
  CString name;
  int status = kMessageDone;
  try {
    name = NewFileName(*remote, remoteFolder, message.GetBodyElementName() + u".");
    CString text;
    message.Write(text, folder, name, CurrentTimeT());
    const std::string bytes = pl::ToUtf8(text);
    const CString remoteFile = JoinAddress(remoteFolder, name);
    PutFile(*remote, bytes, remoteFile + u".new");
    ChannelRename(*remote, remoteFile + u".new", remoteFile);
    message.id = name;
    if (message.IsLockable()) {
      try {
        // The empty ".fre" file is what a lock later turns into the owner's marker. It comes after
        // the rename, so no marker stands for a message that is not there yet.
        PutFile(*remote, std::string(), JoinAddress(remoteFolder, BaseName(name) + u".fre"));
      } catch (const QVVerIR::VerIRException&) {
        // The message is stored; it merely cannot be locked yet.
      }
    }
    // Without a local copy the message does not enter the cache here.
    if (!keepLocal) return kMessageDone;
    const CString localFile = JoinAddress(localFolder, name);
    if (ChannelExists(*local, localFile)) ChannelDelete(*local, localFile);
    ChannelPut(*local, bytes, localFile);
    // Reads the mirror copy back into the cache under folder + name. If that fails, the server's
    // file is removed as well, although it was stored completely.
    status = LoadMessage(folder + name, true, io);
  } catch (const QVVerIR::VerIRException& failure) {
    status = StatusOfFailure(failure);
  }
  if (status == kMessageDone) return status;
  message.id.Empty();
  return AbandonStore(status, *remote, remoteFolder, name, made);
}

// Undoes a store that failed half-way and answers the status it was given, so callers can return
// its result directly. Files go before folders, because a folder may have to be empty to be
// removed.
int QVMessageManagerFileBased::AbandonStore(int status, QVVerIR::NetChannel& remote, const CString& remoteFolder,
                                            const CString& name, const std::vector<CString>& made) {
  std::vector<CString> left;
  if (!name.IsEmpty()) {
    const CString remoteFile = JoinAddress(remoteFolder, name);
    left = {remoteFile + u".new", remoteFile, JoinAddress(remoteFolder, BaseName(name) + u".fre")};
  }
  // The guard page is removed only if this store made a folder; in a folder that was there before,
  // it also serves the other messages.
  if (!made.empty() && !guardPageName_.IsEmpty()) left.push_back(JoinAddress(remoteFolder, guardPageName_));
  // The store's own failure is the one kept; what cannot be taken away
  // stays as any other leftover would.
  for (const CString& file : left) {
    // Each file has its own try, so one that can't be deleted does not keep the rest from going.
    try {
      if (ChannelExists(remote, file)) ChannelDelete(remote, file);
    } catch (const QVVerIR::VerIRException&) {
    }
  }
  // Goes backwards so that a folder made inside another made folder is removed before its parent.
  // The cache forgets a folder before the attempt, so it won't be taken as present if the removal
  // succeeds.
  for (auto folder = made.rbegin(); folder != made.rend(); ++folder) {
    QVMessagingMailboxCache::Remove(*folder);
    try {
      ChannelRemoveFolder(remote, *folder);
    } catch (const QVVerIR::VerIRException&) {
    }
  }
  return status;
}

int QVMessageManagerFileBased::SendToUser(QVMessage& message, const CString& userId, QVMessagingIO& io,
                                          bool keepLocal) {
  const CString folder = GetMailboxFolder(userId);
  if (folder.IsEmpty()) return kMessageUnusable;
  return SendToFolder(message, folder, io, keepLocal);
}

// Rewrites a message under its present name: the new bytes wait in ".new" while the checksum is
// replaced, then the old file is swapped for them, and last the mirror follows. Both copies must
// exist beforehand.
int QVMessageManagerFileBased::WriteMessage(QVMessage& message, const CString& folder, QVMessagingIO& io) {
  QVVerIR::NetChannel* remote = io.GetRemoteChannel();
  QVVerIR::NetChannel* local = io.GetLocalChannel();
  if (!remote || !local) return kMessageUnusable;
  const CString name = message.GetId();
  // Taken now because the load at the end may destroy the message given, when it is the cached
  // one.
  const CString key = message.GetPath();
  const CString remoteFolder = JoinAddress(io.GetBaseURL(), folder);
  const CString localFolder = io.GetLocalURL(folder);
  const CString remoteFile = JoinAddress(remoteFolder, name);
  const CString localFile = JoinAddress(localFolder, name);
  try {
    if (!ChannelExists(*remote, remoteFolder) || !ChannelExists(*local, localFolder)) return kMessageFolderMissing;
    if (!ChannelExists(*remote, remoteFile) || !ChannelExists(*local, localFile)) return kMessageFileMissing;
    // The ".new" file doubles as the sign that someone is writing. It is tested before anything is
    // changed, so a busy answer leaves message and files alone.
    if (ChannelExists(*remote, remoteFile + u".new")) return kMessageBusy;
    if (!guardPageName_.IsEmpty() && !EnsureGuardPage(guardPageName_, remoteFolder, io, setPermissions_))
      return kMessageGuardPageFailed;
    // Raised before Write, so that the new file carries the new count.
    ++message.writeCount;
    CString text;
    message.Write(text, folder, name, CurrentTimeT());
    const std::string bytes = pl::ToUtf8(text);
    PutFile(*remote, bytes, remoteFile + u".new");
    const std::string checksum = pl::ToUtf8(MessageChecksum(text));
    // Asked before the old checksum is replaced, since afterwards there is always one. The server
    // gets a checksum in either case, the mirror only if the server had one already.
    const bool hadChecksum = ChannelExists(*remote, remoteFile + u".chk");
    if (hadChecksum) ChannelDelete(*remote, remoteFile + u".chk");
    PutFile(*remote, checksum, remoteFile + u".chk");
    // The old file goes before the new takes its name; kept here, it comes
    // back should the new one fail to take it.
    std::string former;
    ChannelGet(*remote, remoteFile, former);
    ChannelDelete(*remote, remoteFile);
    try {
      // Between the delete above and this rename the message has no file under its own name, which
      // is why a failed rename is worth a second try.
      RenameWithRetry(*remote, remoteFile + u".new", remoteFile);
    } catch (const QVVerIR::VerIRException&) {
      ChannelPut(*remote, former, remoteFile);
      // A ".new" left behind would mark the file as being written for good.
      try {
        ChannelDelete(*remote, remoteFile + u".new");
      } catch (const QVVerIR::VerIRException&) {
      }
      // Passed on after the repair, so the caller still learns of the failed rename: 8 if it was
      // cancelled, else 9.
      throw;
    }
    // The mirror is touched only after the server holds the new file, so a failed swap leaves the
    // former mirror copy and cache entry in place.
    ChannelDelete(*local, localFile);
    ChannelPut(*local, bytes, localFile);
    // An old mirror checksum would no longer fit the new bytes, so it goes even when no new one is
    // written.
    if (ChannelExists(*local, localFile + u".chk")) ChannelDelete(*local, localFile + u".chk");
    if (hadChecksum) ChannelPut(*local, checksum, localFile + u".chk");
  } catch (const QVVerIR::VerIRException& failure) {
    return StatusOfFailure(failure);
  }
  return LoadMessage(key, true, io);
}

int QVMessageManagerFileBased::Delete(const CString& folder, const CString& fileName, QVMessagingIO& io) {
  QVVerIR::NetChannel* remote = io.GetRemoteChannel();
  if (!remote) return kMessageUnusable;
  const CString remoteFolder = JoinAddress(io.GetBaseURL(), folder);
  try {
    // The message file goes first. If that fails, the cache entry and the companions are left as
    // they were; the mirror copy is not touched in either case.
    ChannelDelete(*remote, JoinAddress(remoteFolder, fileName));
  } catch (const QVVerIR::VerIRException& failure) {
    return StatusOfFailure(failure);
  }
  cache_.erase(folder + fileName);
  // For "note.x.qsi" these are "note.x.qsi.chk" and "note.x.fre". An owner's marker is not among
  // them and stays.
  for (const CString& companion : {fileName + u".chk", BaseName(fileName) + u".fre"}) {
    try {
      ChannelDelete(*remote, JoinAddress(remoteFolder, companion));
    } catch (const QVVerIR::VerIRException& failure) {
      // A missing companion does not spoil the answer, but its error is kept, so the last error
      // can be set even though the call answers 0.
      KeepError(failure);
    }
  }
  return kMessageDone;
}
