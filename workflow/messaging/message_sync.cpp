// Bringing the local mirror in line with the server and reading mirror
// files into the cache. Checksums decide instead of downloads: a mirror
// copy is replaced only when the server has a checksum that the mirror
// lacks or differs from; a file never rewritten in place comes down once.
#include <set>
#include <string>

#include "foundation/strings/string_tables.h"
#include "platform/base/strings/utf.h"
#include "shell/dialogs/progress/progress.h"
#include "workflow/messaging/channel_calls.h"
#include "workflow/messaging/file_message_manager.h"
#include "workflow/messaging/mailbox_cache.h"
#include "workflow/messaging/message_reader.h"
#include "workflow/messaging/messaging_io.h"

namespace {

// Short synchronisations never show the progress dialog.
constexpr int kProgressShowDelay = 3;

bool EndsWithQsi(const CString& name) { return name.Right(4).CompareNoCase(u".qsi") == 0; }

// Folders are left out, so a folder called "a.qsi" does not pass for a message. Holds lowers the
// name it looks up in the same way, and the two must stay alike.
std::set<CString> LowerCaseNames(const std::vector<QVVerIR::NetDirEntry>& entries) {
  std::set<CString> names;
  for (const QVVerIR::NetDirEntry& entry : entries) {
    if (IsFolderEntry(entry)) continue;
    CString name(pl::FromUtf8(entry.name));
    names.insert(name.MakeLower());
  }
  return names;
}

bool Holds(const std::set<CString>& names, const CString& name) {
  CString lower = name;
  return names.count(lower.MakeLower()) > 0;
}

CString SynchronizingText() {
  CString text;
  return GetLocalizedString(text, u"messaging/synchronizing");
}

// The checksum text of a companion file, or empty when it is missing or
// unreadable; a cancel raises.
CString ReadChecksum(QVVerIR::NetChannel& channel, const CString& address) {
  try {
    if (!ChannelExists(channel, address)) return CString();
    std::string bytes;
    ChannelGet(channel, address, bytes);
    return CString(pl::FromUtf8(bytes));
  } catch (const QVVerIR::VerIRException& failure) {
    // A cancel must not pass for a missing checksum, or SyncFile would carry on after the user
    // stopped it.
    if (failure.code() == QVVerIR::kNetCancelled) throw;
    return CString();
  }
}

}  // namespace

// Parses the mirror copy of a message into the cache. A message already cached is kept unless
// force is set. After a read failure other than a cancel the bytes still go to the parser; if it
// rejects them, the result is kMessageUnusable in place of the failure's own status.
int QVMessageManagerFileBased::LoadMessage(const CString& key, bool force, QVMessagingIO& io) {
  QVVerIR::NetChannel* local = io.GetLocalChannel();
  if (!local || !EndsWithQsi(key)) return kMessageUnusable;
  if (!force && cache_.count(key)) return kMessageDone;
  CString folder, name;
  SplitMessagePath(key, folder, name);
  std::string bytes;
  int status = kMessageDone;
  try {
    ChannelGet(*local, JoinAddress(io.GetLocalURL(folder), name), bytes);
  } catch (const QVVerIR::VerIRException& failure) {
    status = StatusOfFailure(failure);
    if (status == kMessageCancelled) return status;
  }
  std::unique_ptr<QVMessage> message = ParseMessage(bytes);
  if (!message) return kMessageUnusable;
  // Where the file lies, not where its header claims to, is its key.
  message->mailbox = folder;
  message->id = name;
  // A forced load puts a new object under the key, so a caller has to look the message up again to
  // see its new content.
  cache_[key] = std::move(message);
  return status;
}

// Brings one mirror file in line with the server from what the caller already knows of both sides.
// For the two checksum flags, 1 says that the .chk file is known to be absent and spares the look,
// while 0 leaves it to ReadChecksum. The outputs tell what happened to the message file itself;
// the cache and the key sets are the caller's task.
int QVMessageManagerFileBased::SyncFile(const CString& folder, const CString& name, bool onServer, int noServerChecksum,
                                        bool inMirror, int noMirrorChecksum, bool& downloaded, bool& removed,
                                        QVMessagingIO& io) {
  downloaded = false;
  removed = false;
  QVVerIR::NetChannel* remote = io.GetRemoteChannel();
  QVVerIR::NetChannel* local = io.GetLocalChannel();
  if (!remote || !local) return kMessageUnusable;
  if (!onServer && !inMirror) return kMessageDone;
  if (const int status = EnsureMailboxFolders(folder, io); status != kMessageDone) return status;
  const CString remoteFile = JoinAddress(JoinAddress(io.GetBaseURL(), folder), name);
  const CString localFile = JoinAddress(io.GetLocalURL(folder), name);
  try {
    const CString mirrorChecksum = noMirrorChecksum == 1 ? CString() : ReadChecksum(*local, localFile + u".chk");
    // The server has no such file, so the mirror's copy and its checksum go as well. A failed
    // delete other than a cancel is passed over and the result is still kMessageDone. The removed
    // flag is set between the two deletes, so trouble with the checksum file does not hide that
    // the message is gone.
    if (!onServer) {
      try {
        if (inMirror) {
          ChannelDelete(*local, localFile);
          removed = true;
        }
        if (!mirrorChecksum.IsEmpty()) ChannelDelete(*local, localFile + u".chk");
      } catch (const QVVerIR::VerIRException& failure) {
        if (failure.code() == QVVerIR::kNetCancelled) throw;
      }
      return kMessageDone;
    }
    // The checksum is read before the file. If the server rewrites both in between, the mirror
    // stores the older checksum with the newer file, finds a difference on the next run and
    // fetches once more, so the error falls on the side of an extra download.
    const CString serverChecksum = noServerChecksum == 1 ? CString() : ReadChecksum(*remote, remoteFile + u".chk");
    // With "AB12" on the server and "ab12" in the mirror the copy stays. With "AB12" on the server
    // and no .chk in the mirror, the mirror's text is empty, the comparison fails and the file is
    // fetched again.
    if (inMirror && (serverChecksum.IsEmpty() || serverChecksum.CompareNoCase(mirrorChecksum) == 0))
      return kMessageDone;
    // The old pair goes before the download. If the fetch then fails the mirror has no copy, and
    // the next run takes the file for a new one.
    if (inMirror) {
      ChannelDelete(*local, localFile);
      if (!mirrorChecksum.IsEmpty()) ChannelDelete(*local, localFile + u".chk");
    }
    std::string bytes;
    ChannelGet(*remote, remoteFile, bytes);
    ChannelPut(*local, bytes, localFile);
    // Written after the message file. If this put fails, the mirror has a message without a
    // checksum, which differs from the server's text and is replaced on the next run.
    if (!serverChecksum.IsEmpty()) ChannelPut(*local, pl::ToUtf8(serverChecksum), localFile + u".chk");
    downloaded = true;
    return kMessageDone;
  } catch (const QVVerIR::VerIRException& failure) {
    return StatusOfFailure(failure);
  }
}

// Works from one listing of each side in two passes: the first deletes mirror messages that the
// server no longer has, the second hands the server's messages to SyncFile. Keys are added to the
// three sets without clearing them, so Refresh can collect over several folders. The folder must
// end in a slash, as keys are the folder and the name put together. The cache is left alone; the
// caller drops removed keys and reloads changed ones.
int QVMessageManagerFileBased::SyncFolder(const CString& folder, QVMessagingIO& io, MessageKeys& fetched,
                                          MessageKeys& changed, MessageKeys& removed) {
  QVMessagingMailboxCache scope;
  if (const int status = EnsureMailboxFolders(folder, io); status != kMessageDone) return status;
  QVVerIR::NetChannel* remote = io.GetRemoteChannel();
  QVVerIR::NetChannel* local = io.GetLocalChannel();
  if (!remote || !local) return kMessageUnusable;
  const CString localFolder = io.GetLocalURL(folder);
  std::vector<QVVerIR::NetDirEntry> mirrorEntries, serverEntries;
  // Both listings must succeed before anything is deleted. A failed server listing taken for an
  // empty folder would make the first pass wipe the mirror.
  try {
    mirrorEntries = ChannelList(*local, localFolder);
    serverEntries = ChannelList(*remote, JoinAddress(io.GetBaseURL(), folder));
  } catch (const QVVerIR::VerIRException& failure) {
    return StatusOfFailure(failure);
  }
  const std::set<CString> mirror = LowerCaseNames(mirrorEntries);
  const std::set<CString> server = LowerCaseNames(serverEntries);
  for (const QVVerIR::NetDirEntry& entry : mirrorEntries) {
    const CString name(pl::FromUtf8(entry.name));
    if (IsFolderEntry(entry) || !IsMessageFileName(name)) continue;
    // A .new companion on the server marks a rewrite under way. The mirror copy is kept even when
    // the message's own name is missing from the listing at that moment.
    if (Holds(server, name) || Holds(server, name + u".new")) continue;
    try {
      const CString localFile = JoinAddress(localFolder, name);
      ChannelDelete(*local, localFile);
      removed.insert(folder + name);
      if (ChannelExists(*local, localFile + u".chk")) ChannelDelete(*local, localFile + u".chk");
    } catch (const QVVerIR::VerIRException& failure) {
      if (failure.code() == QVVerIR::kNetCancelled) return kMessageCancelled;
    }
  }
  for (const QVVerIR::NetDirEntry& entry : serverEntries) {
    const CString name(pl::FromUtf8(entry.name));
    // The name comes from the server and becomes part of a mirror address, so the
    // IsMessageFileName check must stay ahead of SyncFile. A message with a .new companion waits
    // for a later run.
    if (IsFolderEntry(entry) || !IsMessageFileName(name) || Holds(server, name + u".new")) continue;
    const bool inMirror = Holds(mirror, name);
    bool downloaded = false, gone = false;
    // The listings already show which .chk files are absent, so a message without one costs no
    // extra request.
    const int status = SyncFile(folder, name, Holds(server, name), Holds(server, name + u".chk") ? 0 : 1, inMirror,
                                Holds(mirror, name + u".chk") ? 0 : 1, downloaded, gone, io);
    if (status != kMessageDone) return status;
    // inMirror was worked out from the listing taken before the download, so it still tells a
    // replaced file from a first copy.
    if (downloaded) (inMirror ? changed : fetched).insert(folder + name);
    if (gone) removed.insert(folder + name);
  }
  return kMessageDone;
}

// Takes no listings, unlike SyncFolder: each key is looked up on both sides, and the checksum
// flags are 0 so that ReadChecksum finds out for itself. It also keeps the cache in step. The
// first failure, or a key whose name is no message file name, ends the call, and what was done for
// the keys before it stands.
int QVMessageManagerFileBased::SyncMessages(const MessageKeys& keys, QVMessagingIO& io, MessageKeys& fetched,
                                            MessageKeys& changed, MessageKeys& removed) {
  fetched.clear();
  changed.clear();
  removed.clear();
  QVVerIR::NetChannel* remote = io.GetRemoteChannel();
  QVVerIR::NetChannel* local = io.GetLocalChannel();
  if (!remote || !local) return kMessageUnusable;
  QVProgress progress(0, static_cast<int>(keys.size()), SynchronizingText(), SynchronizingText(), kProgressShowDelay);
  for (const CString& key : keys) {
    CString folder, name;
    SplitMessagePath(key, folder, name);
    if (!IsMessageFileName(name)) return kMessageUnusable;
    bool onServer = false, inMirror = false;
    try {
      onServer = ChannelExists(*remote, JoinAddress(JoinAddress(io.GetBaseURL(), folder), name));
      inMirror = ChannelExists(*local, JoinAddress(io.GetLocalURL(folder), name));
    } catch (const QVVerIR::VerIRException& failure) {
      return StatusOfFailure(failure);
    }
    bool downloaded = false, gone = false;
    if (const int status = SyncFile(folder, name, onServer, 0, inMirror, 0, downloaded, gone, io);
        status != kMessageDone)
      return status;
    progress.Step(true);
    if (!gone && onServer) {
      // The downloaded flag serves as force: a fresh copy replaces the cached message, while an
      // unchanged file is read only if the cache lacks it.
      if (const int status = LoadMessage(key, downloaded, io); status != kMessageDone) return status;
    }
    if (downloaded) (inMirror ? changed : fetched).insert(key);
    if (gone) {
      cache_.erase(key);
      removed.insert(key);
    }
  }
  return kMessageDone;
}

// Goes through the folders, synchronising each one and then reading its mirror files into the
// cache; with skipSync only the reading is done, though a remote channel must still exist. Once
// both channels are there, only a cancel ends the run early. A folder that fails otherwise is
// passed over, so kMessageDone does not prove that each folder was reached.
int QVMessageManagerFileBased::Refresh(int& removedCount, MessageKeys& fetched, MessageKeys& changed, bool skipSync,
                                       QVMessagingIO& io) {
  QVMessagingMailboxCache scope;
  removedCount = 0;
  fetched.clear();
  changed.clear();
  QVVerIR::NetChannel* local = io.GetLocalChannel();
  if (!io.GetRemoteChannel() || !local) return kMessageUnusable;
  QVProgress progress(0, static_cast<int>(folders_.size()), SynchronizingText(), SynchronizingText(),
                      kProgressShowDelay);
  for (const CString& folder : folders_) {
    if (!skipSync) {
      MessageKeys removed;
      const int status = SyncFolder(folder, io, fetched, changed, removed);
      if (status == kMessageCancelled) return status;
      if (status != kMessageDone) continue;
      // Erasing gives 1 only for a key that was cached. A mirror file that was deleted but never
      // loaded therefore adds nothing to the count.
      for (const CString& key : removed) removedCount += static_cast<int>(cache_.erase(key));
    }
    std::vector<QVVerIR::NetDirEntry> entries;
    try {
      entries = ChannelList(*local, io.GetLocalURL(folder));
    } catch (const QVVerIR::VerIRException& failure) {
      if (failure.code() == QVVerIR::kNetCancelled) return kMessageCancelled;
      continue;
    }
    for (const QVVerIR::NetDirEntry& entry : entries) {
      const CString name(pl::FromUtf8(entry.name));
      if (IsFolderEntry(entry) || !IsMessageFileName(name)) continue;
      // Only changed keys are forced, since the cache may still hold their former content.
      // Statuses other than a cancel are ignored, so one unreadable file does not keep the rest
      // from loading.
      if (LoadMessage(folder + name, changed.count(folder + name) > 0, io) == kMessageCancelled)
        return kMessageCancelled;
    }
    progress.Step(true);
  }
  return kMessageDone;
}
