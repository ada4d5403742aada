/*
 * Carries out the file operations shared by site locations: making folders, deleting, moving,
 * copying, listing and asking about items. An address is first mapped to the channel's own address
 * and refused when it has none; the channel call then runs to its end, a channel failure is
 * normally rethrown as a site manager exception, and successful changes are reported through
 * OnItemChanged. Existence and time answers go through LocationCache, keyed by channel address,
 * and outlast a call only while a caller holds a scope open. Temporary names are made here too,
 * and need SetTempFolder first.
 */
#include "SiteManager/locations/location_base.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "SiteFTP/transfer/steps/live_replace.h"
#include "SiteManager/locations/location_cache.h"
#include "SiteManager/locations/location_call.h"
#include "SiteManager/locations/server_replace.h"
#include "SiteManager/net_operation_status.h"
#include "SiteManager/site_manager_exception.h"
#include "foundation/crypto/random_hex.h"
#include "foundation/files/file_names.h"
#include "foundation/strings/string_tables.h"

using QVVerIR::NetDirEntry;
using QVVerIR::URI;
using QVVerIR::VerIRException;
using namespace location_call;

namespace {

constexpr int kFolderModeAll = 0777;
constexpr int kMaxFreePathLength = 259;
constexpr int kErrorBadName = 6;

// The folder of an address: a folder address stays, a file address loses
// its name.
URI FolderOf(const URI& address) {
  URI folder = address;
  const std::string& path = folder.GetPath();
  if (!folder.IsDirectory()) folder.SetPath(path.substr(0, path.rfind('/') + 1));
  folder.ChDir(".", true);
  return folder;
}

// A listed name that could reach outside its folder.
bool IsUnsafeName(const std::string& name) {
  // One closing slash is tolerated, since a listing may mark folders that way: sub/ passes as sub,
  // while a lone slash becomes empty and is refused.
  std::string_view bare = name;
  if (!bare.empty() && bare.back() == '/') bare.remove_suffix(1);
  // The length is given because the set contains a zero character, at which a plain literal would
  // end.
  constexpr std::string_view kSeparators("/\\\0", 3);
  return bare.empty() || bare == "." || bare == ".." || bare.find_first_of(kSeparators) != std::string_view::npos;
}

}  // namespace

QVVerIR::URI CZLocationBase::ChannelURI(const CString& address) {
  CString channelAddress;
  GetChannelAddress(address, channelAddress);
  RequireInsideSite(channelAddress, address);
  return URI(Utf8(channelAddress));
}

void CZLocationBase::RequireInsideSite(const CString& channelAddress, const CString& address) const {
  // An address outside the site has no place on either side; it must never
  // fall back to the channel's own folder.
  if (!channelAddress.IsEmpty()) return;
  CString text;
  throw CZSiteManagerException(GetLocalizedString(text, u"sitemanager/errors/not in site"), kSMOpUnspecified,
                               kSMNotFound, GetKind(), address, CString(SourceModule()), __LINE__);
}

// Throws in every case, so code after a catch block that calls this runs only when the channel
// call succeeded.
void CZLocationBase::Rethrow(const VerIRException& failure, int operation, const CString& address, int line) const {
  throw CZSiteManagerException::FromVerIR(StatusOf(failure), CString(), operation, GetKind(), address, site_,
                                          CString(SourceModule()), line);
}

void CZLocationBase::OnItemChanged(int, const URI&, const URI&) {}

void CZLocationBase::MakeParentFolders(const CString& address) {
  CString channelAddress;
  GetChannelAddress(address, channelAddress);
  RequireInsideSite(channelAddress, address);
  MakeFolders(channelAddress);
}

// Climbs by calling itself for the parent until it meets a folder that exists, then makes the
// missing ones on the way back, outermost first. For a/b/c/ with only a/ present it makes a/b/ and
// then a/b/c/, each reported once it exists.
void CZLocationBase::MakeFolders(const CString& channelAddress) {
  QVVerIR::NetChannel* channel = GetChannel();
  const URI folder = FolderOf(URI(Utf8(channelAddress)));
  try {
    bool found = false;
    RunAndWait([&](CZNetCallback* cb) { channel->exists(folder, found, cb); });
    if (found) return;
    URI parent = folder;
    const bool climbed = parent.ChDir("..", true);
    // Where no higher folder can be reached the climb has to end, or the same folder would be
    // asked about for ever.
    if (!climbed || folder.GetRelation(parent, true) == 2) {
      throw CZSiteManagerException(CString(), kSMOpMakeFolders, kErrorBadName, GetKind(), channelAddress,
                                   CString(SourceModule()), __LINE__);
    }
    MakeFolders(Text(parent.ToString()));
    RunAndWait([&](CZNetCallback* cb) { channel->makeFolder(folder, cb); });
  } catch (const VerIRException& failure) {
    Rethrow(failure, kSMOpMakeFolders, channelAddress, __LINE__);
  }
  OnItemChanged(kChangeFolderMade, folder, URI());
  if (site_ && site_->forceChmod) {
    try {
      RunAndWait([&](CZNetCallback* cb) { channel->setPermissions(folder, kFolderModeAll, cb); });
    } catch (const VerIRException&) {
      // A server that refuses permissions still has the folder.
    }
  }
}

int CZLocationBase::DeleteFile(const CString& address) {
  QVVerIR::NetChannel* channel = GetChannel();
  const URI file = ChannelURI(address);
  // Without an open scope nothing is cached and there is nothing to erase. The entry goes before
  // the delete is tried, so a failed delete costs at most one more question and leaves no stale
  // answer.
  if (LocationCache::OpenScopes() > 0) {
    LocationCache scope;
    scope.Erase(file.ToString());
  }
  try {
    RunAndWait([&](CZNetCallback* cb) { channel->deleteFile(file, cb); });
  } catch (const VerIRException& failure) {
    Rethrow(failure, kSMOpDelete, address, __LINE__);
  }
  OnItemChanged(kChangeDeleted, file, URI());
  return 1;
}

// Returns 1 when the item is gone and 0 when something in it had to stay. A folder is listed
// first, its children are removed by calls to this same method, and the folder itself goes last,
// and only if none of them reported 0.
int CZLocationBase::DeleteItem(const CString& address, bool recursive) {
  QVVerIR::NetChannel* channel = GetChannel();
  const URI item = ChannelURI(address);
  std::vector<NetDirEntry> entries;
  try {
    bool folder = false;
    RunAndWait([&](CZNetCallback* cb) { channel->isFolder(item, folder, cb); });
    if (!folder) return DeleteFile(address);
    RunAndWait([&](CZNetCallback* cb) { channel->listFolder(item, entries, 1, cb); });
  } catch (const VerIRException& failure) {
    Rethrow(failure, kSMOpDelete, address, __LINE__);
  }
  CString folderAddress = address;
  // The children's addresses are built on the site address, not the channel address, because each
  // call maps its own address again.
  if (folderAddress.IsEmpty() || folderAddress.Right(1) != u"/") folderAddress += u"/";
  const URI folderURI(Utf8(folderAddress));
  int result = 1;
  for (const NetDirEntry& entry : entries) {
    const bool isFolder = IsFolderEntry(entry);
    if ((isFolder && !recursive) || IsUnsafeName(entry.name)) {
      result = 0;
      continue;
    }
    std::string name = entry.name;
    if (isFolder && !name.empty() && name.back() != '/') name += '/';
    URI child = folderURI;
    if (!child.ChDir(name, isFolder)) continue;
    result &= DeleteItem(Text(child.ToString()), recursive);
  }
  if (result == 0) return 0;
  try {
    RunAndWait([&](CZNetCallback* cb) { channel->removeFolder(item, cb); });
  } catch (const VerIRException& failure) {
    Rethrow(failure, kSMOpDelete, address, __LINE__);
  }
  OnItemChanged(kChangeFolderRemoved, item, URI());
  return 1;
}

int CZLocationBase::MoveOrCopy(const CString& from, const CString& to, bool copy) {
  MakeParentFolders(Text(FolderOf(URI(Utf8(to))).ToString()));
  QVVerIR::NetChannel* channel = GetChannel();
  const URI source = ChannelURI(from);
  const URI target = ChannelURI(to);
  try {
    if (copy) {
      RunAndWait([&](CZNetCallback* cb) { channel->copy(source, target, cb); });
    } else if (source.GetPath() == live_replace::NewNameOf(target).GetPath()) {
      // A file's new twin takes its place through the one server replace.
      MoveNewIntoPlaceOnServer(*channel, target);
    } else {
      RunAndWait([&](CZNetCallback* cb) { channel->rename(source, target, cb); });
    }
  } catch (const VerIRException& failure) {
    Rethrow(failure, kSMOpMoveOrCopy, from, __LINE__);
  }
  // These are the site addresses as passed in, while folder and delete reports carry channel
  // addresses; an override of OnItemChanged has to tell them apart by the kind of change.
  OnItemChanged(copy ? kChangeCopied : kChangeMoved, URI(Utf8(from)), URI(Utf8(to)));
  return 1;
}

bool CZLocationBase::ItemExists(const CString& address) {
  QVVerIR::NetChannel* channel = GetChannel();
  const URI item = ChannelURI(address);
  // Joins the cache of a scope already open, or starts one that ends with this call; in the second
  // case the next call asks the channel again.
  LocationCache scope;
  auto handle = scope.Lookup(item.ToString());
  LocationCacheInfo& info = handle.value();
  if (handle.found() && (info.flags & kCacheExistsKnown)) return info.exists != 0;
  bool found = false;
  try {
    RunAndWait([&](CZNetCallback* cb) { channel->exists(item, found, cb); });
  } catch (const VerIRException& failure) {
    Rethrow(failure, kSMOpQuery, address, __LINE__);
  }
  // A replace cut off between its renames left the old file aside: it is
  // still the file.
  if (!found && SettlesCutReplaces()) found = MendCutReplaceOnServer(*channel, item);
  info.flags |= kCacheExistsKnown;
  info.exists = found ? 1 : 0;
  scope.Release(handle);
  return found;
}

bool CZLocationBase::IsFolder(const CString& address) {
  QVVerIR::NetChannel* channel = GetChannel();
  const URI item = ChannelURI(address);
  bool folder = false;
  try {
    RunAndWait([&](CZNetCallback* cb) { channel->isFolder(item, folder, cb); });
  } catch (const VerIRException& failure) {
    Rethrow(failure, kSMOpQuery, address, __LINE__);
  }
  return folder;
}

int CZLocationBase::GetModificationTime(const CString& address, int64_t& seconds) {
  QVVerIR::NetChannel* channel = GetChannel();
  const URI item = ChannelURI(address);
  LocationCache scope;
  auto handle = scope.Lookup(item.ToString());
  LocationCacheInfo& info = handle.value();
  // A cached entry is not enough by itself: it may come from an existence question or a listing,
  // and only the time flag says its time may be used.
  if (handle.found() && (info.flags & kCacheTimeKnown)) {
    seconds = FileTimeToSeconds(info.entry.modified);
    return 1;
  }
  int64_t created = 0, modified = 0, accessed = 0;
  try {
    RunAndWait([&](CZNetCallback* cb) { channel->getFileTimes(item, created, modified, accessed, cb); });
  } catch (const VerIRException& failure) {
    Rethrow(failure, kSMOpQuery, address, __LINE__);
  }
  seconds = FileTimeToSeconds(modified);
  LocationCache::RecordTime(info, seconds);
  scope.Release(handle);
  return 1;
}

int CZLocationBase::SetModificationTime(const CString& address, int64_t seconds) {
  // Nothing is sent to the channel here; the time is only noted for later reads in the open scope,
  // and without one the call does nothing and still returns 1.
  if (LocationCache::OpenScopes() == 0) return 1;
  const URI item = ChannelURI(address);
  LocationCache scope;
  auto handle = scope.Lookup(item.ToString());
  LocationCache::RecordTime(handle.value(), seconds);
  scope.Release(handle);
  return 1;
}

int CZLocationBase::ListFolder(const CString& address, std::vector<NetDirEntry>& entries) {
  QVVerIR::NetChannel* channel = GetChannel();
  const URI folder = ChannelURI(address);
  try {
    RunAndWait([&](CZNetCallback* cb) { channel->listFolder(folder, entries, 1, cb); });
    // Mending changes names in the folder, so the first listing is out of date and is taken again.
    if (SettledCutReplaces(folder, entries))
      RunAndWait([&](CZNetCallback* cb) { channel->listFolder(folder, entries, 1, cb); });
  } catch (const VerIRException& failure) {
    Rethrow(failure, kSMOpListFolder, address, __LINE__);
  }
  // Done before caching, so that neither the caller nor the cache sees a name such as .. that
  // leads out of the folder.
  std::erase_if(entries, [](const NetDirEntry& entry) { return IsUnsafeName(entry.name); });
  if (LocationCache::OpenScopes() == 0) return 1;
  LocationCache scope;
  for (const NetDirEntry& entry : entries) {
    URI child = folder;
    if (!child.ChDir(entry.name, IsFolderEntry(entry))) continue;
    auto handle = scope.Lookup(child.ToString());
    LocationCacheInfo& info = handle.value();
    info.entry = entry;
    // The time flag is left alone, so a listing by itself does not answer GetModificationTime.
    info.flags |= kCacheEntryKnown | kCacheExistsKnown;
    info.exists = 1;
    scope.Release(handle);
  }
  return 1;
}

bool CZLocationBase::SettledCutReplaces(const URI& folder, const std::vector<NetDirEntry>& entries) {
  if (!SettlesCutReplaces()) return false;
  bool found = false;
  for (const NetDirEntry& entry : entries) {
    // An empty result marks an ordinary entry; otherwise it is the name the file had before it was
    // set aside, and that is the address to mend.
    const std::string name = live_replace::NameBehindAside(entry.name);
    URI item = folder;
    if (name.empty() || IsFolderEntry(entry) || IsUnsafeName(entry.name) || !item.ChDir(name, false)) continue;
    MendCutReplaceOnServer(*GetChannel(), item);
    found = true;
  }
  return found;
}

CString CZLocationBase::GetFileName(const CString& address) { return Text(URI(Utf8(address)).GetFilename()); }

void CZLocationBase::SetTempFolder(const CString& folder) {
  tempFolder_ = folder;
  if (!tempFolder_.IsEmpty() && tempFolder_.Right(1) != u"\\") tempFolder_ += u"\\";
}

CString CZLocationBase::MakeTempFilePath(const CString& extension) const {
  // Without a scratch folder the name would land in the root of the file
  // system; no name makes the download fail instead.
  if (tempFolder_.IsEmpty()) return CString();
  const int dot = extension.ReverseFind(u'.');
  CString suffix = dot >= 0 ? extension.Mid(dot) : CString();
  // With a dot in a folder name, as in a.b/c, the text would be .b/c and lead into another folder,
  // so it is dropped.
  if (suffix.FindOneOf(u"\\/") >= 0) suffix.Empty();
  for (;;) {
    CString path = tempFolder_;
    if (path.Right(1) != u"\\") path += u"\\";
    path += RandomHexString(8).View();
    path += suffix.View();
    if (path.GetLength() > kMaxFreePathLength) return path;
    // Claimed at once: nothing another process put there, a link least of
    // all, is written through.
    const std::string native = NativePath(path);
    const int fd =
        native.empty() ? -1 : ::open(native.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      ::close(fd);
      return path;
    }
    // Only a name already taken is worth another draw. After any other failure, such as a missing
    // folder, the path is returned with no file made.
    if (native.empty() || errno != EEXIST) return path;
  }
}
