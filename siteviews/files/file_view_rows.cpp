/*
 * Turns directory entries into tree rows with their records, once for the browser's view of the
 * disk and once for a site's own listing. Both ways insert the row and set its level first, then
 * work out cloaking, type, size, picture and who holds the file, and attach the finished record at
 * the end. The holder comes from the partner view's row where there is one, and otherwise from
 * lock files. Position is passed by reference and moves past what was added, so a caller can feed
 * entries in one after another. Rows already shown are brought up to date from the disk by path.
 */
#include "SiteFTP/definitions/site_cache/site_file_time.h"
#include "SiteFTP/definitions/site_list.h"
#include "SiteFTP/transfer/agents/filesystem_agent.h"
#include "SiteFTP/transfer/agents/transfer_agents.h"
#include "SiteFTP/transfer/facts/remote_file_info.h"
#include "SiteFTP/transfer/steps/lock_files.h"
#include "foundation/files/file_names.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/file.h"
#include "platform/fs/file_exception.h"
#include "platform/fs/file_ops.h"
#include "siteviews/files/file_browser_keys.h"
#include "siteviews/files/file_view.h"

namespace {

constexpr int kFolderTypeText = 7161;
constexpr int kNoExtensionTypeText = 7067;
constexpr int kReadOnlyOverlay = 6155;
constexpr int kCheckedOutByMeOverlay = 6154;
constexpr int kCheckedOutByOtherOverlay = 6157;

// Both lists are indexed by the same state, 0 to 3, so their order must stay alike: closed, closed
// and cut, opened, opened and cut.
constexpr const char16_t* kPlainFolderIcons[] = {u".dirclosed", u".dirclosedcut", u".diropened", u".diropenedcut"};
constexpr const char16_t* kSiteFolderIcons[] = {u".sitedirclosed", u".sitedirclosedcut", u".sitediropened",
                                                u".sitediropenedcut"};

ULONGLONG EntrySize(const FolderEntry& entry) {
  // The cast must come before the shift, since shifting a 32-bit DWORD by 32 is undefined. High 1
  // and low 0 give 4,294,967,296.
  return (static_cast<ULONGLONG>(entry.nFileSizeHigh) << 32) | entry.nFileSizeLow;
}

// Drops the fraction of a second, so that record times are held in whole seconds throughout these
// rows.
FILETIME SecondsOf(const FILETIME& time) {
  const ULONGLONG whole = TruncateFileTimeToSeconds(&time);
  return FILETIME{static_cast<DWORD>(whole), static_cast<DWORD>(whole >> 32)};
}

// Whether a folder lists anything, the dots of an empty folder included.
bool FolderHasEntries(CString path) {
  if (path.Right(1) != u"\\") path += u"\\";
  WIN32_FIND_DATAW found{};
  const HANDLE search = FindFirstFileW((path + u"*").GetString(), &found);
  // A missing or unreadable folder counts as having no entries, so its row gets no placeholder and
  // cannot be opened.
  if (search == INVALID_HANDLE_VALUE) return false;
  FindClose(search);
  return true;
}

// The first existing lock of a local file among the names its lock may
// carry; empty when there is none.
CString ExistingLocalLock(const CString& folder, const CString& name) {
  // The names are tried in the order LockFileNamesOf gives them. The folder must already end in a
  // backslash, as nothing is put between it and the name.
  for (const CString& lockName : LockFileNamesOf(name))
    if (FolderExists(folder + lockName)) return folder + lockName;
  return CString();
}

// The user's own lock beside a file he holds on the server; nothing is
// left of one that could not be written whole.
void WriteUserLocalLock(const CString& path, const CSiteInfo& site) {
  CFile file;
  // modeCreate empties a file that is already there, so callers check first that no local lock
  // exists. If the file can't be opened, the lock is silently left out.
  if (!file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary)) return;
  const std::string bytes = pl::ToUtf8(UserLockText(site).GetString());
  try {
    file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    // Closing is part of the attempt because it can throw as well.
    file.Close();
  } catch (CFileException* thrown) {
    // The exception arrives as a pointer and has to be deleted by whoever catches it. Abort then
    // closes the file without throwing, which has to happen before the deletion, as an open handle
    // can keep the file in place.
    thrown->Delete();
    file.Abort();
    DeleteFileW(path.GetString());
    return;
  }
  SetFileAttributesW(path.GetString(), FILE_ATTRIBUTE_HIDDEN);
}

// A lock that can't be read gives an empty owner and address, the same as a lock that names
// nobody. AddSiteListingRow takes an empty owner in a local lock to mean the user himself.
void ReadLocalLock(const CString& path, CString& owner, CString& email) {
  if (GetFilesystemAgent().ReadTextFile(path, owner, &email, nullptr) != 0) {
    owner.Empty();
    email.Empty();
  }
}

}  // namespace

// A state outside 0 to 3 falls back to the plain closed icon. A path counts as belonging to a site
// when a site is found for it or when the server marker occurs anywhere in it.
CString CFileView::GetFolderIconName(const CString& path, int state) {
  const int index = state < 0 || state > 3 ? 0 : state;
  CString folder = path;
  if (folder.Right(1) != u"\\") folder += u"\\";
  const bool site = CSites::Get().FindSiteByLocalPath(folder) || folder.Find(kServerMarker) >= 0;
  return site ? kSiteFolderIcons[index] : kPlainFolderIcons[index];
}

// The label is filled in either way, with the last part of the path, so callers may use it even on
// FALSE. TRUE is returned just for the root folder of a site that is not a server configuration,
// where "C:\web" becomes something like "web (Site - Shop)". The path must come without a final
// backslash, or the last part would be empty.
BOOL CFileView::GetFolderLabel(const CString& path, CString& label) {
  label = path.Mid(path.ReverseFind(u'\\') + 1);
  if (!IsFolder(path)) return FALSE;
  CString folder = path;
  if (folder.Right(1) != u"\\") folder += u"\\";
  const CSiteInfo* site = CSites::Get().FindSiteByLocalPath(folder);
  if (!site || folder.CompareNoCase(site->m_LocalDirectory) != 0 || site->m_ServerConfiguration) return FALSE;
  CString siteWord;
  GetLocalizedString(siteWord, u"site/filebrowser/sitetext");
  label += CString(u" (") + siteWord + u" - " + site->m_SiteName + u")";
  return TRUE;
}

// An extension the shell has no name for, or for which it merely repeats the extension, gets a
// made-up one: "notes.xyz" becomes "XYZ File", and "exe" becomes "Application".
CString CFileView::FileTypeText(const CString& name) {
  const CString extension = GetFileExtensionOf(name);
  if (extension.IsEmpty()) return LookupNumberedString(kNoExtensionTypeText);
  const CString dotted = CString(u".") + extension;
  const auto shellTypeName = GetFileBrowserServices().shellTypeName;
  CString typeName = shellTypeName ? shellTypeName(dotted) : CString();
  if (typeName.IsEmpty()) typeName = extension;
  if (typeName != extension) return typeName;
  CString upper = extension;
  upper.MakeUpper();
  return upper == u"EXE" ? CString(u"Application") : upper + u" File";
}

void CFileView::FillCheckedOutCell(int row, SiteTreeItem* record) {
  SetCellText(row, ColumnIndexes().checkedOut, record->lockOwner);
  // The cell looks like a link only when the lock gave an address to write to.
  if (!record->lockOwnerEmail.IsEmpty())
    SetCellLook(row, TreeCellLook{ColumnIndexes().checkedOut, kCheckedOutLinkColour, kTreeCellUnderlined});
}

// Adds one entry of a disk folder and returns 1, or returns 0 for the dot entries and leaves
// position alone. The row's key is keyPrefix plus the full path, which keeps browser rows apart
// from site rows for the same file. A folder that is not empty also takes a placeholder row.
int CFileView::AddFileSystemRow(const CString& keyPrefix, const CString& folder, const CString& remoteFolder,
                                const FolderEntry& entry, int level, int& position) {
  CString folderPath = folder;
  if (folderPath.Right(1) != u"\\") folderPath += u"\\";
  const CString name(entry.cFileName);
  const CString fullPath = folderPath + name;
  if (name == u"." || name == u"..") return 0;
  auto* record = new SiteTreeItem;
  record->name = name;
  record->SetIsFolder((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? 1 : 0);
  CString text = name;
  // For an ordinary folder the text comes back as its plain name. A site's root shows the longer
  // label, which is not a file name, so renaming and copying are turned off for it.
  if (record->isFolder && GetFolderLabel(fullPath, text)) {
    SetNoRename(record);
    SetNoCopy(record);
  }
  CSftTree* tree = Tree();
  const int row = tree->InsertItem(text.GetString(), position);
  tree->SetLevel(row, level);
  record->parentKey = keyPrefix + folderPath;
  record->remoteParent = remoteFolder;
  record->modifiedTime = SecondsOf(entry.ftLastWriteTime);
  const SiteColumnIndexes& columns = ColumnIndexes();
  SetCellText(row, columns.modified, CString());
  CSiteInfo* site = CSites::Get().FindSiteByLocalPath(folderPath);
  CString parentPath = record->parentKey;
  // The prefix has to go before the path can be compared with the site's local directory.
  StripFileBrowserPrefix(parentPath);
  if (site && site->m_CloakingEnabled) {
    // GetParentIndex works from the row's level, so SetLevel must have run by now.
    const SiteTreeItem* parent = ItemOf(tree->GetParentIndex(row));
    const bool inRoot = parentPath.Left(site->m_LocalDirectory.GetLength()).CompareNoCase(site->m_LocalDirectory) == 0;
    // The folder rules take a path relative to the site with forward slashes: with the site at
    // "C:\web\", "C:\web\img" becomes "img/".
    CString relative = (fullPath + u"\\").Mid(site->m_LocalDirectory.GetLength());
    relative.Replace(u"\\", u"/");
    // Cloaking is inherited: below a cloaked parent the entry's own name or extension is not
    // looked at.
    if (inRoot && parent && parent->cloaked)
      record->cloaked = 1;
    else if (inRoot)
      record->cloaked = record->isFolder ? site->IsCloakedByFolder(relative) : site->IsCloakedByExtension(name);
    record->skip = record->cloaked != 0;
  }
  if (record->isFolder) {
    record->typeText = LookupNumberedString(kFolderTypeText);
    // A dash means that checking out does not apply to the row, while "?" further down means that
    // the holder is not known.
    record->lockOwner = u"-";
    SetCellText(row, columns.checkedOut, record->lockOwner);
    SetCellText(row, columns.size, CString());
    SetCellText(row, columns.type, record->typeText);
    record->imageId = PictureOfIconKey(GetFolderIconName(fullPath, 0), fullPath, false);
    position = row + 1;
  } else {
    record->typeText = FileTypeText(name);
    SetCellText(row, columns.type, record->typeText);
    const bool checkInOut = site && site->m_RemoteAccess.m_EnableCheckInOut;
    const CString lockPath = checkInOut ? ExistingLocalLock(folderPath, name) : CString();
    if (!lockPath.IsEmpty()) {
      CString owner;
      ReadLocalLock(lockPath, owner, record->lockOwnerEmail);
    }
    record->overlay = (entry.dwFileAttributes & FILE_ATTRIBUTE_READONLY) ? kReadOnlyOverlay : 0;
    // Prefix test without regard to case, since Windows paths differ in case without naming
    // different files.
    if (site && fullPath.Left(site->m_LocalDirectory.GetLength()).CompareNoCase(site->m_LocalDirectory) == 0) {
      if (!checkInOut) {
        record->lockOwner = u"-";
      } else {
        CSiteFileView* server = Partner();
        // The server view keys its rows by remote root, remote folder and name, so remoteFolder
        // must end in a slash to find the counterpart.
        const int serverRow = server ? server->FindItemByKey(0, RemoteRootOf(*site) + remoteFolder + name) : -1;
        const SiteTreeItem* serverRecord = server && serverRow >= 0 ? server->ItemOf(serverRow) : nullptr;
        // With no server row to consult, a missing local lock leaves the holder unknown, while an
        // existing one is taken as the user's own. When there is a server row, its owner decides.
        if (!serverRecord && lockPath.IsEmpty()) {
          record->lockOwner = u"?";
        } else if (!serverRecord) {
          site->GetCheckOutName(record->lockOwner);
          record->overlay = kCheckedOutByMeOverlay;
        } else {
          record->lockOwner = serverRecord->lockOwner;
          if (site->IsCheckedOutByMe(record->lockOwner)) {
            record->checkedOutByMe = 1;
            // Replaces the read-only picture set above. A server row with an empty owner changes
            // nothing, so a read-only file keeps that picture.
            record->overlay = kCheckedOutByMeOverlay;
          } else if (!record->lockOwner.IsEmpty()) {
            record->overlay = kCheckedOutByOtherOverlay;
          }
        }
      }
    } else {
      record->lockOwner = u"-";
    }
    record->imageId = PictureOfIconKey(IconKeyForPath(fullPath, false, false), fullPath, false);
    const ULONGLONG size = EntrySize(entry);
    record->sizeLow = static_cast<DWORD>(size);
    if (size >> 32) SetSizeHigh(record, static_cast<DWORD>(size >> 32));
    record->sizeText = FileSizeText(size);
    SetCellText(row, columns.size, record->sizeText);
    position = row + 1;
  }
  if (record->imageId != -1) tree->SetImage(row, record->imageId);
  AttachRecord(row, record, keyPrefix + fullPath);
  if (!record->isFolder) FillCheckedOutCell(row, record);
  // With the folder at row 7 the placeholder takes row 8 and position becomes 9; an empty folder
  // leaves it at 8.
  if (record->isFolder && FolderHasEntries(fullPath)) position = InsertPlaceholder(row, level + 1) + 1;
  tree->Expand(row, FALSE);
  return 1;
}

// Adds one entry of a site's listing and returns 1, or 0 for names that must not show. The local
// path is the site's directory, folder and name joined as they are, so folder must bring its own
// final backslash. When checkServerLocks is set this may contact the server and also write or
// delete local lock files, so it does more than fill in a row.
int CFileView::AddSiteListingRow(const CString& folder, const CString& remoteFolder, const FolderEntry& entry,
                                 int level, int& position, bool noPlaceholder, bool checkServerLocks, CSiteInfo* site) {
  const CString name(entry.cFileName);
  const CString root = site ? site->m_LocalDirectory : CString();
  const CString fullPath = root + folder + name;
  if (IsHiddenInSiteListing(fullPath, name) || name == u"." || name == u"..") return 0;
  // A name that is no single entry would lead the row's paths (and the
  // lock files made for it) out of the site's folder.
  if (!IsSafeEntryName(name)) return 0;
  auto* record = new SiteTreeItem;
  record->name = name;
  record->SetIsFolder((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? 1 : 0);
  const ULONGLONG size = EntrySize(entry);
  record->sizeLow = static_cast<DWORD>(size);
  if (size >> 32) SetSizeHigh(record, static_cast<DWORD>(size >> 32));
  const bool readOnly = (entry.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
  CSftTree* tree = Tree();
  const int row = tree->InsertItem(name.GetString(), position);
  tree->SetLevel(row, level);
  record->parentKey = folder;
  record->remoteParent = remoteFolder;
  record->modifiedTime = SecondsOf(entry.ftLastWriteTime);
  const SiteColumnIndexes& columns = ColumnIndexes();
  SetCellText(row, columns.modified, CString());
  const SiteTreeItem* parent = ItemOf(tree->GetParentIndex(row));
  if (site && site->m_CloakingEnabled) {
    // A cloaked parent settles it for the children, as in AddFileSystemRow, which also needs the
    // level set beforehand.
    if (parent && parent->cloaked)
      record->cloaked = 1;
    else
      record->cloaked =
          record->isFolder ? site->IsCloakedByFolder(remoteFolder + name + u"/") : site->IsCloakedByExtension(name);
    record->skip = record->cloaked != 0;
  }
  if (record->isFolder) {
    record->typeText = LookupNumberedString(kFolderTypeText);
    record->lockOwner = u"-";
    SetCellText(row, columns.checkedOut, record->lockOwner);
    SetCellText(row, columns.size, CString());
    SetCellText(row, columns.type, record->typeText);
    record->imageId = PictureOfIconKey(u".sitedirclosed", fullPath, false);
    position = row + 1;
  } else if (site) {
    record->typeText = FileTypeText(name);
    SetCellText(row, columns.type, record->typeText);
    const bool checkInOut = site->m_RemoteAccess.m_EnableCheckInOut;
    const CString localFolder = root + folder;
    CString owner;
    bool localLockFound = false;
    // The agent stays null unless the site uses check-in and the caller wants server locks; the
    // local lock file is then the source.
    CTransferAgent* agent = checkInOut && checkServerLocks ? GetTransferAgentForSite(site) : nullptr;
    const CString serverLock = RemoteLockPath(*site, remoteFolder, name);
    // A lock listed on the server overrules the local one, and the local folder is brought into
    // line with it. A file held by the user gets a local lock if it has none, and for one held by
    // somebody else the local locks are removed under each name they may carry.
    if (agent && CTransferAgent::IsLockFileListed(agent->SelectedLocks(), LockFileName(name))) {
      agent->ReadTextFile(serverLock, owner, &record->lockOwnerEmail, site);
      record->checkedOutByMe = site->IsCheckedOutByMe(owner) ? 1 : 0;
      const CString localLock = localFolder + LockFileName(name);
      if (record->checkedOutByMe && ExistingLocalLock(localFolder, name).IsEmpty()) {
        WriteUserLocalLock(localLock, *site);
      } else if (!record->checkedOutByMe) {
        for (const CString& lockName : LockFileNamesOf(name)) {
          // Clearing the attributes first matters because DeleteFileW refuses a read-only file.
          SetFileAttributesW((localFolder + lockName).GetString(), FILE_ATTRIBUTE_NORMAL);
          DeleteFileW((localFolder + lockName).GetString());
        }
      }
    } else if (checkInOut) {
      const CString localLock = ExistingLocalLock(localFolder, name);
      // A lock that gives no owner counts as the user's own in the test below.
      if (!localLock.IsEmpty()) ReadLocalLock(localLock, owner, record->lockOwnerEmail);
      localLockFound = !localLock.IsEmpty();
      // A lock another user left in the local folder is his, not ours.
      record->checkedOutByMe = !localLock.IsEmpty() && (owner.IsEmpty() || site->IsCheckedOutByMe(owner)) ? 1 : 0;
    }
    record->overlay = readOnly ? kReadOnlyOverlay : 0;
    if (!checkInOut) {
      record->lockOwner = u"-";
    } else {
      CSiteFileView* server = Partner();
      const int serverRow = server ? server->FindItemByKey(0, RemoteRootOf(*site) + remoteFolder + name) : -1;
      // The partner view's row has the last word on the holder, even over a lock file that was
      // just read. A row there without a record is shown under the user's own check-out name.
      if (serverRow >= 0) {
        const SiteTreeItem* serverRecord = server->ItemOf(serverRow);
        if (serverRecord)
          record->lockOwner = serverRecord->lockOwner;
        else
          site->GetCheckOutName(record->lockOwner);
        if (site->IsCheckedOutByMe(record->lockOwner)) {
          record->checkedOutByMe = 1;
          record->overlay = kCheckedOutByMeOverlay;
        } else if (!record->lockOwner.IsEmpty()) {
          record->overlay = kCheckedOutByOtherOverlay;
        }
      } else if (record->checkedOutByMe || localLockFound) {
        if (owner.IsEmpty()) {
          site->GetCheckOutName(record->lockOwner);
          record->overlay = kCheckedOutByMeOverlay;
        } else {
          record->lockOwner = owner;
          record->overlay = site->IsCheckedOutByMe(owner) ? kCheckedOutByMeOverlay : kCheckedOutByOtherOverlay;
        }
      } else {
        record->lockOwner = u"?";
      }
    }
    // Files below a code-behind unit share one picture instead of the one for their type.
    const bool unitChild = parent && parent->isCodeBehindUnit;
    record->imageId = unitChild ? PictureOfIconKey(u".unitchild", fullPath, false)
                                : PictureOfIconKey(IconKeyForPath(fullPath, false, false), fullPath, false);
    record->sizeText = FileSizeText(size);
    SetCellText(row, columns.size, record->sizeText);
    position = row + 1;
  } else {
    // Without a site there is no root, lock or check-out to show.
    record->typeText = FileTypeText(name);
    record->lockOwner = u"-";
    record->overlay = readOnly ? kReadOnlyOverlay : 0;
    record->imageId = PictureOfIconKey(IconKeyForPath(fullPath, false, false), fullPath, false);
    record->sizeText = FileSizeText(size);
    SetCellText(row, columns.type, record->typeText);
    SetCellText(row, columns.size, record->sizeText);
    position = row + 1;
  }
  if (record->imageId != -1) tree->SetImage(row, record->imageId);
  // The key is the bare full path, without the browser prefix that AddFileSystemRow's callers can
  // put in front.
  AttachRecord(row, record, fullPath);
  if (!record->isFolder) FillCheckedOutCell(row, record);
  SetItemLocalPath(fullPath, row);
  // Testing noPlaceholder first saves the disk access when the caller wants no placeholder.
  if (record->isFolder && !noPlaceholder && FolderHasEntries(fullPath))
    position = InsertPlaceholder(row, level + 1) + 1;
  tree->Expand(row, FALSE);
  return 1;
}

// Brings shown rows up to date after a change on disk. If the path no longer exists the rows are
// left as they are; a path ending in a backslash also fails this search, so folders must come
// without one.
void CFileView::RefreshLocalPath(const CString& path) {
  WIN32_FIND_DATAW entry{};
  const HANDLE search = FindFirstFileW(path.GetString(), &entry);
  if (search == INVALID_HANDLE_VALUE) return;
  FindClose(search);
  const SiteColumnIndexes& columns = ColumnIndexes();
  // The same file can be in the tree under its bare path and under the browser prefix, so both
  // keys are looked up. A row is touched only if its stored key is exactly the one asked for.
  for (const CString& key : {path, CString(kFileBrowserPrefix) + path}) {
    const int row = FindItemByKey(0, key);
    SiteTreeItem* record = row >= 0 ? ItemOf(row) : nullptr;
    CString found;
    if (!record || (GetItemKey(row, found), found != key)) continue;
    record->modifiedTime = SecondsOf(entry.ftLastWriteTime);
    // The text made from the old time is dropped before the cell is computed again below.
    record->modifiedText.Empty();
    if (!record->isFolder) {
      const ULONGLONG size = EntrySize(entry);
      record->sizeLow = static_cast<DWORD>(size);
      if (size >> 32) SetSizeHigh(record, static_cast<DWORD>(size >> 32));
      record->sizeText = FileSizeText(size);
      SetCellText(row, columns.size, record->sizeText);
      // A lock's picture stays; only the read-only one follows the file.
      if (record->overlay == 0 || record->overlay == kReadOnlyOverlay)
        record->overlay = (entry.dwFileAttributes & FILE_ATTRIBUTE_READONLY) ? kReadOnlyOverlay : 0;
    }
    // The index is negative when the view has no such column.
    if (columns.modified >= 0) SetCellText(row, columns.modified, ComputedCellText(row, columns.modified));
    Tree()->Invalidate();
  }
}
