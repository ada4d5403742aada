// The message store that keeps messages as files on the site server, each
// with a mirror copy below the site's local root, and reads only the
// mirror. Two users may act on one server at once: a file's temporary
// name (N ".new") and its free and owner markers are all they coordinate
// by, and renaming the free marker is what takes a lock.
#pragma once

#include <string>
#include <vector>

#include "SiteFTP/definitions/site_neighbours.h"
#include "platform/net/verir/net_channel.h"
#include "workflow/messaging/message_manager.h"

class QVMessageManagerFileBased final : public QVMessageManager, public SiteMessageManager {
 public:
  // Roots relative to the site root, ending with "/".
  QVMessageManagerFileBased(const CString& messagingRoot, const CString& wipRoot, const CString& guardPageName,
                            bool setPermissions);

  void DetectNamingScheme(QVMessagingIO& io) override;
  CString GetWIPRoot() const override { return wipRoot_; }
  CString GetUsersFolder() const override { return messagingRoot_ + u"users/"; }
  CString GetListFolder() const override { return GetUsersFolder() + u"list/"; }
  // Empty for an id that cannot name a folder.
  CString GetMailboxFolder(const CString& userId) const override;
  int EnsureRemoteFolder(const CString& folder, QVMessagingIO& io) override;
  void AddFolder(const CString& folder) override;
  int Refresh(int& removed, MessageKeys& fetched, MessageKeys& changed, bool skipSync, QVMessagingIO& io) override;
  int SyncMessages(const MessageKeys& keys, QVMessagingIO& io, MessageKeys& fetched, MessageKeys& changed,
                   MessageKeys& removed) override;
  int SendToFolder(QVMessage& message, const CString& folder, QVMessagingIO& io, bool keepLocal) override;
  int SendToUser(QVMessage& message, const CString& userId, QVMessagingIO& io, bool keepLocal) override;
  int WriteMessage(QVMessage& message, const CString& folder, QVMessagingIO& io) override;
  int Delete(const CString& folder, const CString& fileName, QVMessagingIO& io) override;
  int Lock(QVMessagingIO& io, const QVMessage& message, const CString& owner, const CString& userId) override;
  int Unlock(QVMessagingIO& io, const QVMessage& message, const CString& userId) override;
  bool IsLockedBy(QVMessagingIO& io, const QVMessage& message, const CString& owner, const CString& userId) override;
  bool IsLocked(QVMessagingIO& io, const QVMessage& message) override;
  void SetGuardPageName(const CString& name) override { guardPageName_ = name; }
  virtual int SyncFolder(const CString& folder, QVMessagingIO& io, MessageKeys& fetched, MessageKeys& changed,
                         MessageKeys& removed);

  // The mailbox folder name of a user id: one printable path component,
  // else status 1. With dots allowed only a final ".com" becomes "_com";
  // without, every "." becomes "_"; "@" always becomes "_at_".
  int MailboxNameForUser(const CString& userId, CString& name) const;
  bool DotsAllowed() const { return dotsAllowed_; }
  bool SchemeKnown() const { return schemeKnown_; }

  int LoadMessage(const CString& key, bool force, QVMessagingIO& io);
  // Brings the mirror copy of folder+name in line with the server.
  int SyncFile(const CString& folder, const CString& name, bool onServer, int noServerChecksum, bool inMirror,
               int noMirrorChecksum, bool& downloaded, bool& removed, QVMessagingIO& io);
  // Appends each folder it makes, the outermost first.
  int CreateRemoteFolderPath(const CString& folderAddress, QVVerIR::NetChannel& channel, std::vector<CString>& made);
  // Asks the channel once per open cache scope; appends the folders it
  // made, the outermost first.
  int EnsureFolderCached(const CString& folderAddress, QVVerIR::NetChannel* channel, std::vector<CString>& made);
  int EnsureMailboxFolders(const CString& folder, QVMessagingIO& io);

  // What the site asks of its store.
  std::vector<SiteUserDataEntry> ListUserDataMessages() override;
  bool WriteListMessage(const SiteUserDataEntry& entry, SiteMessagingAccess& io) override;
  bool DeleteMessage(const CString& key, SiteMessagingAccess& io) override;
  void DetectNamingScheme(SiteMessagingAccess& io) override;

 private:
  // False only when setting them was cancelled.
  bool SetRemotePermissions(const CString& address, bool folder, QVVerIR::NetChannel& channel);
  // Puts bytes to the address with file permissions; a failure raises.
  void PutFile(QVVerIR::NetChannel& channel, const std::string& bytes, const CString& address);
  // Takes what a store that failed left on the server away again: its
  // file under either name, its free marker, and the folders made for it
  // with their guard page. Answers the status.
  int AbandonStore(int status, QVVerIR::NetChannel& remote, const CString& remoteFolder, const CString& name,
                   const std::vector<CString>& made);
  CString NewFileName(QVVerIR::NetChannel& remote, const CString& remoteFolder, const CString& prefix);
  // Renames with one retry: a rename that fails twice raises.
  static void RenameWithRetry(QVVerIR::NetChannel& channel, const CString& from, const CString& to);
  CString FreeMarker(const QVMessage& message, QVMessagingIO& io) const;
  // Empty when the user id cannot name a marker.
  CString OwnerMarker(const QVMessage& message, const CString& userId, QVMessagingIO& io) const;

  CString messagingRoot_;
  CString wipRoot_;
  CString guardPageName_;
  bool setPermissions_;
  bool dotsAllowed_ = true;
  bool schemeKnown_ = false;
};

// The page that keeps a web server from listing a message folder, put
// into the folder (an address ending with "/") unless it is there; false
// without a channel or name, for a missing folder or on any failure.
bool EnsureGuardPage(const CString& guardPageName, const CString& folderAddress, QVMessagingIO& io,
                     bool setPermissions);

// 32 upper-case hexadecimal digits of the MD5 digest of the text's UTF-8
// form; empty for an all-zero digest.
CString MessageChecksum(const CString& text);
