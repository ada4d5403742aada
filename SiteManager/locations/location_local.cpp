/*
 * Serves the site's folder on this machine, turning web addresses into local paths and working on
 * the files there. Fetch names the file where it lies instead of copying it, and Store renames a
 * fetched file over the local copy. StoreGroup and DeleteFile build on Store and ReleaseReference.
 * When a LocationCache scope is open, the methods that change a file also update or drop its
 * entry, which is keyed by channel address.
 */
#include "SiteManager/locations/location_local.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <optional>

#include "SiteFTP/transfer/file_iterator.h"
#include "SiteManager/locations/location_cache.h"
#include "SiteManager/locations/location_call.h"
#include "foundation/strings/string_tables.h"

using QVVerIR::URI;
using QVVerIR::VerIRException;
using namespace location_call;

namespace {

// The buffer in ReleaseReference is one byte longer and zeroed, so the text read always ends in a
// zero for strtol.
constexpr int kMaxCountBytes = 63;

bool HasExtensionNoCase(const CString& address, const char16_t* extension) {
  return Text(URI(Utf8(address)).GetExtension()).CompareNoCase(extension) == 0;
}

// Returns 0 or an errno value. The descriptor stays open for the caller to close.
int CopyWhole(const std::string& source, int targetFd) {
  std::ifstream in(source, std::ios::binary);
  if (!in) return errno ? errno : EIO;
  char buffer[65536];
  // The last short read fails but still delivers bytes, hence the gcount test. A file of 70,000
  // bytes gives 65,536, then 4,464 with the stream failed, then 0, which ends the loop.
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    const char* data = buffer;
    size_t left = static_cast<size_t>(in.gcount());
    while (left > 0) {
      // write may take fewer bytes than offered, so the rest is offered again; an interrupted call
      // is simply repeated.
      const ssize_t written = ::write(targetFd, data, left);
      if (written < 0) {
        if (errno == EINTR) continue;
        return errno;
      }
      data += written;
      left -= static_cast<size_t>(written);
    }
  }
  if (in.bad()) return EIO;
  // Synced before the caller renames the file into place, so the name does not come to stand for
  // data not yet on disk.
  return ::fsync(targetFd) == 0 ? 0 : errno;
}

}  // namespace

void CZLocationLocal::GetPath(const CString& address, CString& path) {
  if (Site()) Site()->URLToLocalPath(address, path);
}

void CZLocationLocal::GetChannelAddress(const CString& address, CString& channelAddress) {
  CString path;
  GetPath(address, path);
  if (path.IsEmpty()) return;
  std::string native = NativePath(path);
  if (native.empty()) return;
  // A folder's path ends in a backslash. The native form must end in a slash too, or the resulting
  // address would name a file instead of a folder.
  if (path.Right(1) == u"\\" && native.back() != '/') native += '/';
  channelAddress = Text(URI::LocalPathToURI(native).ToString());
}

// Unlike the live side, this does not look at the connection state, so a switched-off site still
// gives its local channel.
QVVerIR::NetChannel* CZLocationLocal::GetChannel() {
  CSiteInfo* site = Site();
  QVVerIR::NetChannel* channel = nullptr;
  try {
    channel = site->GetLocalChannel();
  } catch (const VerIRException& failure) {
    Rethrow(failure, kSMOpGetChannel, site->GetRootURL(), __LINE__);
  }
  if (!channel) {
    CString text;
    throw CZSiteManagerException(GetLocalizedString(text, u"sitemanager/errors/connect error"), kSMOpGetChannel,
                                 kSMNoConnection, kLocationLocal, site->GetRootURL(), CString(SourceModule()),
                                 __LINE__);
  }
  return channel;
}

int CZLocationLocal::Fetch(const CString& address, CZFile& file, bool) {
  if (!ItemExists(address)) {
    throw CZSiteManagerException(CString(), kSMOpTransferFile, kSMNotFound, kLocationLocal, address,
                                 CString(SourceModule()), __LINE__);
  }
  GetPath(address, file.localFile);
  file.address = address;
  return 1;
}

int CZLocationLocal::ReplaceFile(const std::string& source, const std::string& target) {
  if (::rename(source.c_str(), target.c_str()) == 0) return 0;
  // Only a move between file systems goes on to the copy; other errors are returned with both
  // files untouched.
  if (errno != EXDEV) return errno;
  // The copy is made beside the target, on the same file system, so the final step can again be a
  // single rename.
  std::string temporary = target + ".XXXXXX";
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) return errno;
  struct stat status {};
  // mkstemp creates the file for its owner alone, so the source's permissions are carried over.
  // The mask drops the file type bits: 0100640 becomes 0640.
  if (::stat(source.c_str(), &status) == 0) ::fchmod(fd, status.st_mode & 07777);
  int error = CopyWhole(source, fd);
  // A failed close can be the first sign of lost data, but it must not hide an earlier error.
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(temporary.c_str(), target.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(temporary.c_str());
    return error;
  }
  ::unlink(source.c_str());
  return 0;
}

int CZLocationLocal::Store(CZFile& file) {
  if (file.localFile.IsEmpty()) return 0;
  MakeParentFolders(file.address);
  CString targetPath;
  GetPath(file.address, targetPath);
  const std::string source = NativePath(file.localFile);
  const std::string target = NativePath(targetPath);
  // The paths are equal when the entry came from this location's own Fetch; there is nothing to
  // move then.
  if (source != target) {
    const int error = target.empty() || source.empty() ? ENOENT : ReplaceFile(source, target);
    if (error != 0) {
      CZSiteManagerException failure = CZSiteManagerException::FromVerIR(
          NetOperationStatus(error == ENOENT ? QVVerIR::kNetResourceDoesntExist : QVVerIR::kNetLocalIoError), CString(),
          kSMOpTransferFile, kLocationLocal, file.address, Site(), CString(SourceModule()), __LINE__);
      throw failure;
    }
  }
  if (LocationCache::OpenScopes() > 0) {
    LocationCache scope;
    auto handle = scope.Lookup(ChannelURI(file.address).ToString());
    // Marks the file as known to exist, so a lookup in the same scope does not go on reporting it
    // missing.
    handle.value().flags |= kCacheExistsKnown;
    handle.value().exists = 1;
    scope.Release(handle);
  }
  return 1;
}

int CZLocationLocal::StoreGroup(CZFileGroup& group) {
  // A failure of the main file is not caught, so no dependent is stored without it.
  int result = Store(group.main);
  std::optional<CZSiteManagerException> remembered;
  for (CZFile& dependent : group.dependents) {
    try {
      // Store stands on the left of && so that it runs even after an earlier result of 0.
      result = Store(dependent) && result;
    } catch (const CZSiteManagerException& failure) {
      remembered = failure;
    }
  }
  if (remembered) throw *remembered;
  return result;
}

bool CZLocationLocal::NeedsDependent(const CString& address, CZLocationBase& source) {
  if (!CheckAllTypes() && !HasExtensionNoCase(address, u"js") && !HasExtensionNoCase(address, u"css")) return false;
  try {
    if (!ItemExists(address)) return true;
    CString owner;
    if (GetLockOwner(address, owner)) return false;
    int64_t here = 0, there = 0;
    GetModificationTime(address, here);
    source.GetModificationTime(address, there);
    // Any difference counts, so a local copy newer than the source is wanted as well.
    return here != there;
  } catch (const CZSiteManagerException& failure) {
    // A cancel by the user has to reach the caller; after other failures the file is just left
    // out.
    if (failure.code == kSMCancelled) throw;
    return false;
  }
}

// Reads the count without changing it. The text "2" gives 2, and text that does not start with a
// number gives 0.
int CZLocationLocal::ReleaseReference(const CString& address) {
  CString path;
  GetPath(address, path);
  if (path.IsEmpty()) return 0;
  path += u".rlk";
  std::ifstream in(NativePath(path), std::ios::binary);
  if (!in) return 0;
  char bytes[kMaxCountBytes + 1] = {};
  in.read(bytes, kMaxCountBytes);
  if (in.gcount() == 0) return 1;
  return static_cast<int>(std::strtol(bytes, nullptr, 10));
}

int CZLocationLocal::DeleteFile(const CString& address) {
  // A file that is kept also returns 1, so callers cannot tell it from a deleted one by the
  // result.
  if (ReleaseReference(address) > 0) return 1;
  return CZLocationBase::DeleteFile(address);
}

int CZLocationLocal::SetModificationTime(const CString& address, int64_t seconds) {
  CString path;
  GetPath(address, path);
  const std::string native = NativePath(path);
  struct stat status {};
  // A read-only file could not be opened for writing below, so the owner's write permission is
  // added, and it stays.
  if (!native.empty() && ::stat(native.c_str(), &status) == 0) ::chmod(native.c_str(), status.st_mode | S_IWUSR);
  const int fd = native.empty() ? -1 : ::open(native.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) {
    if (LocationCache::OpenScopes() > 0) {
      LocationCache scope;
      scope.Erase(ChannelURI(address).ToString());
    }
    CString text;
    throw CZSiteManagerException(GetLocalizedString(text, u"sitemanager/errorcode/550"), kSMOpQuery, kSMNotFound,
                                 kLocationLocal, address, CString(SourceModule()), __LINE__);
  }
  // Creation time is not kept by the file systems here; access and
  // modification are.
  const timespec times[2] = {{static_cast<time_t>(seconds), 0}, {static_cast<time_t>(seconds), 0}};
  ::futimens(fd, times);
  const int result = CZLocationBase::SetModificationTime(address, seconds);
  ::close(fd);
  return result;
}

int CZLocationLocal::ListLocks(CZFolderList& drafts, const CString&) {
  CSiteInfo* site = Site();
  CString root;
  site->URLToLocalPath(site->GetRootURL(), root);
  FileIterator files;
  files.Start(root);
  CString path;
  while (files.Next(path)) {
    // Searched below the root, so a "_notes" folder higher up in the path does not hide the whole
    // site.
    const CString below = path.Mid(root.GetLength());
    if (below.Find(u"_notes\\") >= 0) continue;
    if (path.GetLength() < 4 || path.Right(4).CompareNoCase(u".LCK") != 0) continue;
    CString address;
    // "a.htm.LCK" stands for "a.htm". A lock file whose page is gone, or whose path has no address
    // in the site, is passed over.
    if (!site->LocalPathToURL(path.Left(path.GetLength() - 4), address) || !ItemExists(address)) continue;
    CZSubmittedFile draft;
    draft.url = address;
    draft.fileName = GetFileName(address);
    drafts.push_back(draft);
  }
  return 1;
}
