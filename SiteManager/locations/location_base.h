// One side of a site as the page workflow reaches it: the live web server
// or the local folder. Every operation drives the site's network channel,
// waits for it and turns a library failure into CZSiteManagerException.
// A location is made for one request and freed after it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "SiteFTP/definitions/site_info.h"
#include "platform/base/strings/cstring.h"
#include "platform/net/verir/net_channel.h"
#include "platform/net/verir/verir_exception.h"

enum LocationChange : int {
  kChangeWrittenNew = 0,
  kChangeWrittenOver = 1,
  kChangeDeleted = 2,
  kChangeMoved = 3,
  kChangeCopied = 4,
  kChangeFolderMade = 5,
  kChangeFolderRemoved = 6,
};

// One item of a transfer: its web address and the local file that holds
// (or will hold) its content; done is set once the live side has it.
struct CZFile {
  CString address;
  CString localFile;
  CString extra;
  int done = 0;
};

// What one transfer moves: the item, then its dependent files in the order
// found (each followed by those found in it).
struct CZFileGroup {
  CZFile main;
  std::vector<CZFile> dependents;
};

// One item of a site list (drafts, rollback copies).
struct CZSubmittedFile {
  CString user;
  CString url;
  CString fileName;
  CString extra;
  int number = -1;
  CString date;
};
using CZFolderList = std::vector<CZSubmittedFile>;

class CZLocationBase {
 public:
  // Null without a site or for a kind other than live and local.
  static std::unique_ptr<CZLocationBase> MakeLocation(CSiteInfo* site, int kind);

  virtual ~CZLocationBase() = default;
  CZLocationBase(const CZLocationBase&) = delete;
  CZLocationBase& operator=(const CZLocationBase&) = delete;

  virtual int GetKind() const = 0;
  virtual int ListFolder(const CString& address, std::vector<QVVerIR::NetDirEntry>& entries);
  // The item as a local file in group.main, with the dependent files that
  // target lacks; 0 when the address was visited already or not fetched.
  virtual int FetchWithDependents(const CString& address, CZLocationBase& target, CZFileGroup& group,
                                  bool useBrowserCache, std::vector<CString>& visited);
  virtual int StoreGroup(CZFileGroup& group) = 0;
  virtual void SetCheckAllTypes(bool checkAll) { checkAllTypes_ = checkAll; }
  virtual int CopyItem(const CString& from, const CString& to) { return MoveOrCopy(from, to, true); }
  virtual int MoveItem(const CString& from, const CString& to) { return MoveOrCopy(from, to, false); }
  virtual int DeleteFile(const CString& address);
  virtual int DeleteItem(const CString& address, bool recursive);
  virtual void MakeParentFolders(const CString& address);
  virtual void MakeFolders(const CString& channelAddress);
  // Whether a dependent file must travel here from source.
  virtual bool NeedsDependent(const CString& address, CZLocationBase& source) = 0;
  virtual bool ItemExists(const CString& address);
  virtual bool IsFolder(const CString& address);
  // Item locks: a lock file beside the item ("page.htm.LCK"), or the
  // server's own lock when the channel has locks.
  virtual bool GetLockOwner(const CString& address, CString& owner);
  virtual bool GetLockInfo(const CString& address, CString& name, CString& email);
  virtual int LockAsOwner(const CString& address, CString& name);
  virtual int Lock(const CString& address, CString& name, CString& email);
  virtual int Unlock(const CString& address, const CString& owner, bool force);
  virtual int GetModificationTime(const CString& address, int64_t& seconds);
  virtual int SetModificationTime(const CString& address, int64_t seconds);
  virtual CString GetFileName(const CString& address);
  virtual void GetPath(const CString& address, CString& path) = 0;
  virtual void GetChannelAddress(const CString& address, CString& channelAddress) = 0;
  virtual int ListLocks(CZFolderList& drafts, const CString& unused) = 0;
  virtual int Fetch(const CString& address, CZFile& file, bool useBrowserCache) = 0;
  virtual int Store(CZFile& file) = 0;
  virtual QVVerIR::NetChannel* GetChannel() = 0;
  virtual int MoveOrCopy(const CString& from, const CString& to, bool copy);
  virtual void OnItemChanged(int change, const QVVerIR::URI& item, const QVVerIR::URI& second);

  void GetLockFileAddress(const CString& address, CString& lockFile) const;
  static CString JoinLockText(const CString& name, const CString& email);
  static void SplitLockText(const CString& text, CString& name, CString& email);

  void SetTempFolder(const CString& folder);
  // A new file of the user's alone in the temporary folder, claimed with an
  // exclusive create, taking the extension's part from its last "."; empty
  // without a temporary folder.
  CString MakeTempFilePath(const CString& extension) const;

  bool CheckAllTypes() const { return checkAllTypes_; }
  const CString& TempFolder() const { return tempFolder_; }
  CSiteInfo* Site() const { return site_; }

 protected:
  explicit CZLocationBase(CSiteInfo* site) : site_(site) {}

  // The channel form of an address, parsed; an address outside the site
  // throws not found.
  QVVerIR::URI ChannelURI(const CString& address);
  void RequireInsideSite(const CString& channelAddress, const CString& address) const;
  // kUnanswered: a server with locks of its own could not be asked (no
  // lock, as far as a query can tell).
  enum class LockState { kHeld, kFree, kUnanswered };
  LockState ReadLock(const CString& address, CString& name, CString& email);
  // The server lock, or the lock file, the caller's texts in UTF-8.
  bool LockOnServer(QVVerIR::NetChannelLock& locks, const CString& address, const CString& name, const CString& email);
  // The item is the user's now: an unlock leaves it even when empty.
  static void ForgetLockPlaceholder(const QVVerIR::URI& item);
  // takeOver: a lock file held by nobody is there and is overwritten.
  int LockWithFile(const CString& address, CString& name, CString& email, bool takeOver);
  // Reads the lock anew, past the cache; 1 when the caller's texts hold it,
  // else 0 with the holder's texts handed back.
  int ConfirmLock(const CString& address, CString& name, CString& email);
  // Raises the library failure of an operation as the site manager's.
  [[noreturn]] void Rethrow(const QVVerIR::VerIRException& failure, int operation, const CString& address,
                            int line) const;
  // Whether replaces on this side go through aside copies, so that one cut
  // off is taken back where it is found.
  virtual bool SettlesCutReplaces() const { return false; }
  // The module name a failure names; the subclasses give their own.
  virtual const char16_t* SourceModule() const { return u"SiteManager\\LocationBase"; }

 private:
  // Settles every replace cut off that the listed folder shows; true when
  // there was one, so the folder is listed anew.
  bool SettledCutReplaces(const QVVerIR::URI& folder, const std::vector<QVVerIR::NetDirEntry>& entries);

  bool checkAllTypes_ = true;
  CString tempFolder_;
  CSiteInfo* site_;
};
