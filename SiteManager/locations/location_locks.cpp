/*
 * Takes, reads and releases the lock on one item of a site. Where the channel offers asLock() the
 * server keeps the lock; otherwise a .LCK file beside the item holds the owner's name and email.
 * ReadLock finds the holder and fills the LocationCache, Lock decides from that answer and hands
 * over to LockOnServer or LockWithFile, and Unlock checks the holder before it releases. The file
 * route ends by reading its own lock back, since a write alone does not prove who holds it.
 * LockPlaceholders ties LockOnServer to a later Unlock, even one made through another location
 * object.
 */
#include <set>
#include <sstream>
#include <string>

#include "SiteManager/locations/location_base.h"
#include "SiteManager/locations/location_cache.h"
#include "SiteManager/locations/location_call.h"
#include "SiteManager/site_manager_exception.h"
#include "platform/net/verir/transcoder.h"

using QVVerIR::NetChannelLock;
using QVVerIR::NetLockInfo;
using QVVerIR::URI;
using QVVerIR::VerIRException;
using namespace location_call;

namespace {

constexpr int kLockFileMode = 0664;
constexpr char16_t kSeparator[] = u"||";

CString FromUtf8Bytes(const std::string& bytes) { return CString(QVVerIR::Transcoder::asUTF16(bytes)); }
std::string ToUtf8Bytes(const CString& text) { return QVVerIR::Transcoder::asUTF8(text.View()); }

// Known without known texts is how the cache says "free": ReadLock tests the two flags in that
// order, so they must change together.
void RecordUnlocked(LocationCacheInfo& info) {
  info.flags |= kCacheLockKnown;
  info.flags &= ~static_cast<uint32_t>(kCacheLockTextsKnown);
  info.locked = 0;
  info.lockOwnerName.Empty();
  info.lockOwnerEmail.Empty();
}

// Channel addresses of items that a server lock of ours brought into being
// (a lock on a missing item leaves an empty one there): only these are
// removed again at unlock. Locations are made per call, so the record
// lives with the program.
std::set<std::string>& LockPlaceholders() {
  // Keys are channel addresses as ToString() gives them; insert and erase must build them the same
  // way or an entry is not found.
  static std::set<std::string> addresses;
  return addresses;
}

}  // namespace

void CZLocationBase::ForgetLockPlaceholder(const URI& item) { LockPlaceholders().erase(item.ToString()); }

// The query and fragment are dropped, so all variants of a page share one lock: docs/page.htm?x=1
// gives docs/page.htm.LCK. In a path without a slash, rfind gives npos, npos + 1 wraps to 0, and
// the name alone becomes the path.
void CZLocationBase::GetLockFileAddress(const CString& address, CString& lockFile) const {
  URI item(Utf8(address));
  const std::string name = item.GetFilename() + ".LCK";
  const std::string& path = item.GetPath();
  item.SetPath(path.substr(0, path.rfind('/') + 1) + name);
  item.SetQuery("");
  item.SetFragment("");
  lockFile = Text(item.ToString());
}

// Without an email there is no separator, so "Ann" alone is stored as plain "Ann".
CString CZLocationBase::JoinLockText(const CString& name, const CString& email) {
  CString text = name;
  if (!email.IsEmpty()) {
    text += kSeparator;
    text += email.View();
  }
  return text;
}

// The first separator decides, so "Ann||a||b" has at = 3 and gives "Ann" and "a||b". The text must
// not be the same object as name, which is set before the email is cut out.
void CZLocationBase::SplitLockText(const CString& text, CString& name, CString& email) {
  const int at = text.Find(kSeparator);
  if (at < 0) {
    name = text;
    email.Empty();
    return;
  }
  name = text.Left(at);
  email = text.Mid(at + 2);
}

bool CZLocationBase::GetLockOwner(const CString& address, CString& owner) {
  CString email;
  return GetLockInfo(address, owner, email);
}

// An unanswered question counts as "not locked" here; code that must tell the two apart calls
// ReadLock, as Unlock does.
bool CZLocationBase::GetLockInfo(const CString& address, CString& name, CString& email) {
  return ReadLock(address, name, email) == LockState::kHeld;
}

// kHeld may come with empty texts: that is a lock nobody owns. kUnanswered is not recorded, so the
// next call asks again.
CZLocationBase::LockState CZLocationBase::ReadLock(const CString& address, CString& name, CString& email) {
  name.Empty();
  email.Empty();
  CString lockFile;
  GetLockFileAddress(address, lockFile);
  QVVerIR::NetChannel* channel = GetChannel();
  const URI lockURI = ChannelURI(lockFile);
  LocationCache scope;
  // The lock file's address is the key for server locks too, though no such file is made for them;
  // ConfirmLock erases by the same key.
  auto handle = scope.Lookup(lockURI.ToString());
  LocationCacheInfo& info = handle.value();
  if (handle.found() && (info.flags & kCacheLockKnown)) {
    if (!(info.flags & kCacheLockTextsKnown)) return LockState::kFree;
    name = info.lockOwnerName;
    email = info.lockOwnerEmail;
    return LockState::kHeld;
  }
  if (NetChannelLock* locks = channel->asLock()) {
    NetLockInfo lock;
    const URI item = ChannelURI(address);
    try {
      RunAndWait([&](CZNetCallback* cb) { locks->queryLock(item, lock, cb); });
    } catch (const VerIRException&) {
      return LockState::kUnanswered;
    }
    // A lock with a timeout but no owner is still held; only when both are missing is the item
    // free.
    if (lock.owner.empty() && lock.timeout.empty()) {
      RecordUnlocked(info);
      scope.Release(handle);
      return LockState::kFree;
    }
    SplitLockText(FromUtf8Bytes(lock.owner), name, email);
  } else {
    std::ostringstream bytes;
    try {
      // The inner handler turns the channel's failure into a site manager exception, so that the
      // outer one can test its code. Only kSMNotFound means "free"; any other failure goes on to
      // the caller.
      try {
        RunAndWait([&](CZNetCallback* cb) { channel->getFile(lockURI, bytes, cb); });
      } catch (const VerIRException& failure) {
        Rethrow(failure, kSMOpQuery, address, __LINE__);
      }
    } catch (const CZSiteManagerException& failure) {
      if (failure.code != kSMNotFound) throw;
      RecordUnlocked(info);
      scope.Release(handle);
      return LockState::kFree;
    }
    SplitLockText(FromUtf8Bytes(bytes.str()), name, email);
  }
  info.lockOwnerName = name;
  info.lockOwnerEmail = email;
  info.locked = 1;
  info.flags |= kCacheLockKnown | kCacheLockTextsKnown;
  scope.Release(handle);
  return LockState::kHeld;
}

int CZLocationBase::LockAsOwner(const CString& address, CString& name) {
  CString email;
  return Lock(address, name, email);
}

// Returns 1 if the given name and email hold the lock afterwards. A 0 because of another holder
// puts that holder into name and email; a 0 from LockOnServer leaves them as they were.
int CZLocationBase::Lock(const CString& address, CString& name, CString& email) {
  CString currentName, currentEmail;
  bool locked = GetLockInfo(address, currentName, currentEmail);
  // An empty lock is about to be overwritten: a cached "nobody" may be old.
  if (locked && currentName.IsEmpty() && currentEmail.IsEmpty() && LocationCache::OpenScopes() > 0)
    locked = ConfirmLock(address, currentName, currentEmail) != 0;
  NetChannelLock* locks = GetChannel()->asLock();
  if (locked && (!currentName.IsEmpty() || !currentEmail.IsEmpty())) {
    if (currentName != name || currentEmail != email) {
      name = currentName;
      email = currentEmail;
      return 0;
    }
    // A server lock of ours may come from an earlier connection: asked
    // for again, the channel takes up its token, which its writes need.
    if (!locks) return 1;
  }
  if (locks) return LockOnServer(*locks, address, name, email) ? 1 : 0;
  // A lock with an owner has been dealt with above, so locked is true here only for an empty lock
  // file, which may be overwritten.
  return LockWithFile(address, name, email, locked);
}

bool CZLocationBase::LockOnServer(NetChannelLock& locks, const CString& address, const CString& name,
                                  const CString& email) {
  MakeParentFolders(address);
  NetLockInfo lock;
  lock.type = "write";
  lock.scope = "exclusive";
  // The separator is written even without an email, unlike in JoinLockText: "Ann" becomes "Ann||",
  // which SplitLockText reads back as "Ann" and an empty email.
  CString owner = name;
  owner += kSeparator;
  owner += email.View();
  lock.owner = ToUtf8Bytes(owner);
  const URI item = ChannelURI(address);
  // This must be asked before the lock, because afterwards the item exists either way.
  bool existed = true;
  try {
    RunAndWait([&](CZNetCallback* cb) { GetChannel()->exists(item, existed, cb); });
  } catch (const VerIRException&) {
    existed = true;  // what the server will not tell is never removed
  }
  try {
    RunAndWait([&](CZNetCallback* cb) { locks.lock(item, lock, cb); });
  } catch (const VerIRException&) {
    return false;
  }
  if (!existed) LockPlaceholders().insert(item.ToString());
  return true;
}

int CZLocationBase::LockWithFile(const CString& address, CString& name, CString& email, bool takeOver) {
  CString lockFile;
  GetLockFileAddress(address, lockFile);
  MakeParentFolders(lockFile);
  QVVerIR::NetChannel* channel = GetChannel();
  const URI lockURI = ChannelURI(lockFile);
  const std::string text = ToUtf8Bytes(JoinLockText(name, email));
  const auto write = [&](int flags) {
    // A new stream for each attempt, so that a second write sends the text from its start again.
    std::istringstream in(text);
    RunAndWait([&](CZNetCallback* cb) { channel->putFile(in, lockURI, flags, cb); });
  };
  try {
    try {
      // A lock file held by nobody is taken over; else only a new one is
      // made, so that a second writer finds the first one's.
      try {
        write(takeOver ? 0 : QVVerIR::kNetPutExclusive);
      } catch (const VerIRException& failure) {
        // A channel without exclusive writes gets a plain one; the reading back at the end then
        // decides who won.
        if (failure.code() != QVVerIR::kNetNotImplemented) throw;
        write(0);
      }
    } catch (const VerIRException& failure) {
      if (failure.code() != QVVerIR::kNetResourceExists) throw;
      CString heldName, heldEmail;
      // If the file that blocked the write is no longer found, there is no holder to report and
      // the failure goes on to the caller.
      if (!ConfirmLock(address, heldName, heldEmail)) throw;
      if (heldName == name && heldEmail == email) return 1;
      name = heldName;
      email = heldEmail;
      return 0;
    }
    OnItemChanged(kChangeWrittenNew, lockURI, URI());
    if (Site() && Site()->forceChmod) {
      try {
        RunAndWait([&](CZNetCallback* cb) { channel->setPermissions(lockURI, kLockFileMode, cb); });
      } catch (const VerIRException&) {
        // The lock stands without the permissions.
      }
    }
  } catch (const VerIRException& failure) {
    Rethrow(failure, kSMOpLock, address, __LINE__);
  }
  // Two writers can pass the existence test together; the file tells who
  // came last, and only that one holds the lock.
  CString heldName, heldEmail;
  if (ConfirmLock(address, heldName, heldEmail) && heldName == name && heldEmail == email) return 1;
  // If the lock file has vanished meanwhile, both texts are empty here and the caller gets 0
  // without a holder.
  name = heldName;
  email = heldEmail;
  return 0;
}

// Erases the cached entry first, so that GetLockInfo has to ask the channel again.
int CZLocationBase::ConfirmLock(const CString& address, CString& name, CString& email) {
  CString lockFile;
  GetLockFileAddress(address, lockFile);
  if (LocationCache::OpenScopes() > 0) {
    LocationCache scope;
    scope.Erase(ChannelURI(lockFile).ToString());
  }
  return GetLockInfo(address, name, email) ? 1 : 0;
}

// Returns 1 if the item is free afterwards. Only the name is compared, not the email, and a lock
// without a name may be released by anyone; force skips the reading altogether.
int CZLocationBase::Unlock(const CString& address, const CString& owner, bool force) {
  if (!force) {
    CString current, email;
    const LockState state = ReadLock(address, current, email);
    // A server that did not answer may hold the lock still: the unlock
    // is not done.
    if (state == LockState::kUnanswered) return 0;
    if (state == LockState::kFree) return 1;
    if (!current.IsEmpty() && current != owner) return 0;
  }
  if (NetChannelLock* locks = GetChannel()->asLock()) {
    const URI item = ChannelURI(address);
    try {
      RunAndWait([&](CZNetCallback* cb) { locks->unlock(item, NetLockInfo(), cb); });
    } catch (const VerIRException&) {
      return 0;
    }
    // Erasing both tests and forgets the record. It comes after the unlock, so a failed unlock
    // keeps the record for the next attempt.
    if (LockPlaceholders().erase(item.ToString()) == 0) return 1;
    try {
      // Starting at -1 keeps a size that was never filled in from passing as empty. An item that
      // has received content since the lock is not deleted.
      int64_t size = -1;
      RunAndWait([&](CZNetCallback* cb) { locks->getFileSize(item, size, cb); });
      if (size == 0) RunAndWait([&](CZNetCallback* cb) { locks->deleteFile(item, cb); });
    } catch (const VerIRException& failure) {
      if (failure.code() != QVVerIR::kNetResourceDoesntExist) throw;
    }
    return 1;
  }
  CString lockFile;
  GetLockFileAddress(address, lockFile);
  return DeleteFile(lockFile);
}
