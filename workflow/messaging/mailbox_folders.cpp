// Where mailboxes lie on the server, how a user id names one, and how
// their folders come to exist.
#include <string>
#include <vector>

#include "platform/base/strings/utf.h"
#include "workflow/messaging/channel_calls.h"
#include "workflow/messaging/file_message_manager.h"
#include "workflow/messaging/mailbox_cache.h"
#include "workflow/messaging/messaging_io.h"

namespace {

// Octal modes: owner and group may write, others may only read. Folders also carry the execute
// bits, without which they could not be entered.
constexpr int kFolderMode = 0775;
constexpr int kFileMode = 0664;
constexpr char16_t kNoDotsMarker[] = u"_qv/use_no_dots";
constexpr char16_t kDotsMarker[] = u"_qv/use_dots.net";

// User ids come from messages anyone with access to the server can write:
// only one plain, printable component may become a folder name.
bool CanNameFolder(const CString& userId) {
  if (userId.IsEmpty() || userId == u"." || userId.Find(u"..") >= 0 || userId.FindOneOf(u"/\\") >= 0) return false;
  for (char16_t c : userId.View())
    if (c < 0x20 || c == 0x7f) return false;
  return true;
}

// A failed question counts as "not there", which lets the naming detection go on to its next step
// instead of raising.
bool Exists(QVVerIR::NetChannel& channel, const CString& address) {
  try {
    return ChannelExists(channel, address);
  } catch (const QVVerIR::VerIRException&) {
    return false;
  }
}

// Servers that keep no modes refuse them; only the user's cancel counts.
bool PermissionsSetOrKeptByNone(QVVerIR::NetChannel& channel, const CString& address, int mode) {
  try {
    ChannelSetPermissions(channel, address, mode);
  } catch (const QVVerIR::VerIRException& failure) {
    return failure.code() != QVVerIR::kNetCancelled;
  }
  return true;
}

std::string GuardPageBytes() {
  return "<html><head><title>Quillory guard page</title><meta http-equiv=\"Content-Type\" "
         "content=\"text/html; charset=utf-8\"></head><body></body></html>";
}

}  // namespace

QVMessageManagerFileBased::QVMessageManagerFileBased(const CString& messagingRoot, const CString& wipRoot,
                                                     const CString& guardPageName, bool setPermissions)
    : messagingRoot_(messagingRoot),
      wipRoot_(wipRoot),
      guardPageName_(guardPageName),
      setPermissions_(setPermissions) {}

int QVMessageManagerFileBased::MailboxNameForUser(const CString& userId, CString& name) const {
  // Emptied first, so a refused id leaves no earlier name behind.
  name.Empty();
  if (!CanNameFolder(userId)) return kMessageUnusable;
  name = userId;
  if (!dotsAllowed_) {
    name.Replace(u'.', u'_');
  } else if (name.Right(4) == u".com") {
    name = name.Left(name.GetLength() - 4) + u"_com";
  }
  name.Replace(u"@", u"_at_");
  return kMessageDone;
}

CString QVMessageManagerFileBased::GetMailboxFolder(const CString& userId) const {
  CString name;
  if (MailboxNameForUser(userId, name) != kMessageDone) return CString();
  return GetUsersFolder() + name + u"/";
}

void QVMessageManagerFileBased::AddFolder(const CString& folder) {
  // An id that names no folder gives no mailbox to watch.
  if (!folder.IsEmpty()) QVMessageManager::AddFolder(folder);
}

void QVMessageManagerFileBased::DetectNamingScheme(QVMessagingIO& io) {
  // Without a guard page name the whole detection is skipped, markers included, and the current
  // scheme stays.
  if (guardPageName_.IsEmpty()) return;
  QVVerIR::NetChannel* remote = io.GetRemoteChannel();
  const CString base = io.GetBaseURL();
  // The no-dots marker is asked for first and so wins where both markers exist.
  if (remote && Exists(*remote, JoinAddress(base, kNoDotsMarker))) {
    dotsAllowed_ = false;
    schemeKnown_ = true;
  } else if (remote && Exists(*remote, JoinAddress(base, kDotsMarker))) {
    dotsAllowed_ = true;
    schemeKnown_ = true;
  } else if (remote) {
    try {
      // This marker's own name contains a dot, so making it also tries out whether the server
      // accepts one. Only a denial is read as a no; any other failure leaves the scheme as it was.
      ChannelMakeFolder(*remote, JoinAddress(base, kDotsMarker));
    } catch (const QVVerIR::VerIRException& failure) {
      if (failure.code() == QVVerIR::kNetAccessDenied) {
        dotsAllowed_ = false;
        schemeKnown_ = true;
        try {
          ChannelMakeFolder(*remote, JoinAddress(base, kNoDotsMarker));
        } catch (const QVVerIR::VerIRException&) {
          // The next detection asks again.
        }
      }
    }
  }
  // Reached without a remote channel too; EnsureGuardPage then answers false and does nothing.
  EnsureGuardPage(guardPageName_, JoinAddress(base, GetUsersFolder()), io, setPermissions_);
}

void QVMessageManagerFileBased::DetectNamingScheme(SiteMessagingAccess& io) {
  if (auto* own = dynamic_cast<QVMessagingIO*>(&io)) DetectNamingScheme(*own);
}

bool EnsureGuardPage(const CString& guardPageName, const CString& folderAddress, QVMessagingIO& io,
                     bool setPermissions) {
  QVVerIR::NetChannel* remote = io.GetRemoteChannel();
  if (!remote || folderAddress.Right(1) != u"/" || guardPageName.IsEmpty()) return false;
  try {
    if (!QVVerIR::URI(pl::ToUtf8(folderAddress)).IsDirectory() || !ChannelExists(*remote, folderAddress)) return false;
    const CString page = JoinAddress(folderAddress, guardPageName);
    // A page already there is left alone, content and permissions alike.
    if (ChannelExists(*remote, page)) return true;
    ChannelPut(*remote, GuardPageBytes(), page);
    return !setPermissions || PermissionsSetOrKeptByNone(*remote, page, kFileMode);
  } catch (const QVVerIR::VerIRException&) {
    return false;
  }
}

bool QVMessageManagerFileBased::SetRemotePermissions(const CString& address, bool folder,
                                                     QVVerIR::NetChannel& channel) {
  return PermissionsSetOrKeptByNone(channel, address, folder ? kFolderMode : kFileMode);
}

// Works upwards by recursion until it meets an existing folder, then makes the missing ones on the
// way back. With only a/ present, a request for a/b/c/ makes a/b/ and then a/b/c/, and made
// receives them in that order. On a failure, made still names what was created before it, so a
// caller can take it away again.
int QVMessageManagerFileBased::CreateRemoteFolderPath(const CString& folderAddress, QVVerIR::NetChannel& channel,
                                                      std::vector<CString>& made) {
  const CString folder = folderAddress.Right(1) == u"/" ? folderAddress : folderAddress + u"/";
  try {
    if (ChannelExists(channel, folder)) return kMessageDone;
    const QVVerIR::URI here(pl::ToUtf8(folder));
    QVVerIR::URI parent = here;
    // Ends the climb when there is no usable parent to go to.
    if (!parent.ChDir("..", true) || parent.GetRelation(here) == 2) return kMessageUnusable;
    if (const int status = CreateRemoteFolderPath(CString(pl::FromUtf8(parent.ToString())), channel, made);
        status != kMessageDone)
      return status;
    ChannelMakeFolder(channel, folder);
    // Recorded before the permissions are set, so that a folder whose permissions were cancelled
    // is still reported as made.
    made.push_back(folder);
    if (setPermissions_ && !SetRemotePermissions(folder, true, channel)) return kMessageCancelled;
    return kMessageDone;
  } catch (const QVVerIR::VerIRException& failure) {
    return StatusOfFailure(failure);
  }
}

int QVMessageManagerFileBased::EnsureFolderCached(const CString& folderAddress, QVVerIR::NetChannel* channel,
                                                  std::vector<CString>& made) {
  if (!channel) return kMessageUnusable;
  // Keeps the cache open for this call. Inside a caller's scope the entry outlives the return;
  // without one it is forgotten here and the next call asks the channel again.
  QVMessagingMailboxCache scope;
  QVMessagingMailboxCacheInfo& entry = QVMessagingMailboxCache::Find(folderAddress);
  if (entry.checked && entry.exists) return kMessageDone;
  int status = kMessageDone;
  try {
    if (!ChannelExists(*channel, folderAddress)) status = CreateRemoteFolderPath(folderAddress, *channel, made);
  } catch (const QVVerIR::VerIRException& failure) {
    status = StatusOfFailure(failure);
  }
  if (status == kMessageDone) {
    // Only success is remembered. A failure removes the entry, so a folder that could not be
    // reached or made is tried afresh next time.
    QVMessagingMailboxCache::Find(folderAddress) = {true, true};
  } else {
    QVMessagingMailboxCache::Remove(folderAddress);
  }
  return status;
}

// The server's folder comes first, and the mirror's is not attempted if that fails. The list of
// made folders is dropped, so nothing is undone when the second step fails.
int QVMessageManagerFileBased::EnsureMailboxFolders(const CString& folder, QVMessagingIO& io) {
  QVVerIR::NetChannel* remote = io.GetRemoteChannel();
  QVVerIR::NetChannel* local = io.GetLocalChannel();
  if (!remote || !local) return kMessageUnusable;
  std::vector<CString> made;
  if (const int status = EnsureFolderCached(JoinAddress(io.GetBaseURL(), folder), remote, made); status != kMessageDone)
    return status;
  return EnsureFolderCached(io.GetLocalURL(folder), local, made);
}

int QVMessageManagerFileBased::EnsureRemoteFolder(const CString& folder, QVMessagingIO& io) {
  std::vector<CString> made;
  // A missing remote channel needs no check here, since EnsureFolderCached answers
  // kMessageUnusable for null.
  return EnsureFolderCached(JoinAddress(io.GetBaseURL(), folder), io.GetRemoteChannel(), made);
}
