/*
 * Opens a text file through the overlay and remembers which copy was used. Open settles the
 * deleted mark first, then looks for the user's copy, then for all users' copy, and brings a
 * user's copy into being for writes. DetectCodePage later uses the paths that Open stored, so a
 * detection before a successful open goes straight to the base class.
 */
#include "foundation/config/config_file.h"

#include "foundation/config/app_folders.h"
#include "foundation/config/config_file_ops.h"
#include "foundation/config/config_overlay.h"
#include "foundation/config/deleted_config_list.h"
#include "foundation/config/file_cache.h"
#include "foundation/files/file_names.h"
#include "foundation/files/folder_trees.h"
#include "foundation/neighbours/app_neighbours.h"
#include "platform/base/strings/chartype.h"
#include "platform/fs/file_ops.h"

IMPLEMENT_DYNAMIC(ConfigFile, TLFile)

namespace {

constexpr int kDefaultCodePage = 65001;
constexpr UINT kWriteModes = CFile::modeCreate | CFile::modeWrite | CFile::modeReadWrite;

// Detected code pages of files under the site cache are not remembered: the
// cache folder holds copies of remote files that change under the same time.
bool IsInSiteCache(const CString& path) {
  static const CString prefix = GetConfigurationSubfolder(u"SiteCache");
  // The prefix ends with a backslash, so a sibling folder such as "SiteCache2" does not match.
  return path.GetLength() >= prefix.GetLength() &&
         pl::CompareNoCase(path.View().substr(0, prefix.GetLength()), prefix.View()) == 0;
}

// A decimal code page as the cache stores it; false for any other text.
bool ParseCodePage(const CString& text, int& codePage) {
  // At most ten characters, so the long long below cannot overflow.
  if (text.IsEmpty() || text.GetLength() > 10) return false;
  long long value = 0;
  // A leading minus is skipped here and applied at the end: "-1" gives the value 1 and then the
  // code page -1.
  for (int i = text[0] == u'-' ? 1 : 0; i < text.GetLength(); ++i) {
    if (text[i] < u'0' || text[i] > u'9') return false;
    value = value * 10 + (text[i] - u'0');
  }
  codePage = static_cast<int>(text[0] == u'-' ? -value : value);
  // Rejects a lone "-", which passes the loop without a digit.
  return text.GetLength() > (text[0] == u'-' ? 1 : 0);
}

}  // namespace

ConfigFile::ConfigFile() : TLFile(kDefaultCodePage) {}

ConfigFile::ConfigFile(LPCTSTR path, UINT openFlags) : TLFile(kDefaultCodePage) {
  CFileException error;
  // Thrown as a pointer in the MFC manner; whoever catches it must call Delete().
  if (!Open(path, openFlags, &error)) throw new CFileException(error.m_cause, error.m_lOsError, error.m_strFileName);
}

// The opens in Open pass through here, so openedPath_ is set on success and emptied on failure.
BOOL ConfigFile::OpenCopy(const CString& path, UINT openFlags, CFileException* error) {
  const BOOL opened = TLFile::Open(path, openFlags, error);
  openedPath_ = opened ? path : CString();
  return opened;
}

BOOL ConfigFile::Open(LPCTSTR path, UINT openFlags, CFileException* error) {
  requestedPath_ = path;
  CString userCopy;
  CString relative;
  if (!MapToUserConfigurationPath(requestedPath_, userCopy, relative, false)) {
    return OpenCopy(requestedPath_, openFlags, error);
  }
  if (IsDeletedConfigurationFile(relative)) {
    if (!(openFlags & CFile::modeCreate)) {
      if (error) {
        error->m_cause = CFileException::fileNotFound;
        error->m_lOsError = ERROR_FILE_NOT_FOUND;
        error->m_strFileName = requestedPath_;
      }
      openedPath_.Empty();
      return FALSE;
    }
    UndeleteConfigurationFile(relative);
  }
  if (FileExists(userCopy)) return OpenCopy(userCopy, openFlags, error);

  CString allUsersFolder;
  const bool haveAllUsers = NeighbourGetAllUsersDataFolder(allUsersFolder);
  const CString allUsersCopy = haveAllUsers ? allUsersFolder + relative : CString();
  if (!(openFlags & kWriteModes)) {
    return OpenCopy(haveAllUsers && FileExists(allUsersCopy) ? allUsersCopy : requestedPath_, openFlags, error);
  }
  // When the user's folders cannot be made, the open falls back to the requested file itself with
  // the caller's flags.
  if (!CreateFolderPath(userCopy)) return OpenCopy(requestedPath_, openFlags, error);
  // Only an open that truncates may start the user's copy empty; any other
  // write open works on what the user read until now.
  const bool truncates = (openFlags & CFile::modeCreate) && !(openFlags & CFile::modeNoTruncate);
  // The user's copy is missing at this point, so creation is needed even for a plain read-write
  // open.
  UINT userFlags = openFlags | CFile::modeCreate;
  if (!truncates) {
    const CString& current = haveAllUsers && FileExists(allUsersCopy) ? allUsersCopy : requestedPath_;
    if (FileExists(current) && !CopyFileW(current, userCopy, FALSE)) return OpenCopy(requestedPath_, openFlags, error);
    // Without this flag modeCreate would empty the copy just made.
    userFlags |= CFile::modeNoTruncate;
  }
  return OpenCopy(userCopy, userFlags, error);
}

int ConfigFile::DetectCodePage(BOOL uiFallback) {
  if (CodePageState() != kNotDetermined || openedPath_.IsEmpty() || IsInSiteCache(openedPath_)) {
    return TLFile::DetectCodePage(uiFallback);
  }
  ULONGLONG modified = 0;
  // The time comes from the overlay lookup on the requested path, and the same path is the key of
  // the cache entry.
  const bool timed = GetFileTimeValues(requestedPath_, nullptr, nullptr, &modified);
  CString remembered;
  int codePage = 0;
  const bool known = timed && ReadFileCacheEntry(requestedPath_, modified, kFileCacheEncoding, remembered) &&
                     ParseCodePage(remembered, codePage);
  // Set before the base class runs, so that it starts from the remembered page.
  if (known) SetCodePage(codePage);
  codePage = TLFile::DetectCodePage(uiFallback);
  // An entry that does not parse counts as unknown and is written again. Without a time there is
  // nothing to tie an entry to.
  if (timed && !known) {
    CString text;
    text.Format(u"%d", codePage);
    WriteFileCacheEntry(requestedPath_, modified, kFileCacheEncoding, text);
  }
  return codePage;
}
